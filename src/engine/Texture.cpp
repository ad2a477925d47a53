#include "engine/Texture.h"

#include "engine/Resources.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
const Image kEmpty;
} // namespace

Texture::Texture(std::shared_ptr<const Image> image, std::string name)
    : m_image(std::move(image)), m_name(std::move(name)), m_id(g_nextTextureId++) {}

Texture::Texture(Image image, std::string name)
    : m_owned(std::make_shared<Image>(std::move(image))), m_name(std::move(name)), m_id(g_nextTextureId++) {
    m_image = m_owned;
}

std::shared_ptr<Texture> Texture::FromAsset(const std::string& assetPath) {
    auto img = Resources::GetImage(assetPath);
    return img ? std::make_shared<Texture>(std::move(img), assetPath) : nullptr;
}

const Image& Texture::GetImage() const { return m_image ? *m_image : kEmpty; }

Image& Texture::Edit() {
    if (!m_owned) {
        m_owned = std::make_shared<Image>(GetImage());
        m_image = m_owned;
    }
    return *m_owned;
}

} // namespace engine
