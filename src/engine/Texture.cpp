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
    if (!img) return nullptr;
    auto texture = std::make_shared<Texture>(std::move(img), assetPath);
    texture->m_fromAsset = true;
    return texture;
}

const Image& Texture::GetImage() const {
    if (!m_image && m_fromAsset) m_image = Resources::GetImage(m_name);
    return m_image ? *m_image : kEmpty;
}

const std::shared_ptr<const Image>& Texture::SharedImage() const {
    GetImage();
    return m_image;
}

void Texture::ReleaseUploadedPixels() const {
    if (!m_fromAsset || m_owned || !m_image) return;
    m_width = m_image->Width(), m_height = m_image->Height();
    m_image.reset();
    // A large picture leaves the cache too once no one holds it; small ones stay, as
    // screens built again would decode them again on the main thread.
    constexpr size_t kKeptPixels = 256 * 256;
    if (static_cast<size_t>(m_width) * m_height >= kKeptPixels) Resources::UnloadIfUnused(m_name);
}

Image& Texture::Edit() {
    if (!m_owned) {
        m_owned = std::make_shared<Image>(GetImage());
        m_image = m_owned;
        m_fromAsset = false; // its own pixels from now on
    }
    return *m_owned;
}

} // namespace engine
