/*
 * Manages where a texture's pixels come from: a cached asset image, a backend's existing upload,
 * or a private copy. An asset texture may hold no pixels, or halved ones, and the const getters
 * fetch them again by name when asked, which is why the image, halvings and size are mutable. The
 * first edit cuts the tie to the asset for good, so releasing and decoding again no longer apply.
 */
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
    // Both pointers share one image, so changes made through Edit() show up in the getters.
    m_image = m_owned;
}

std::shared_ptr<Texture> Texture::FromAsset(const std::string& assetPath) {
    std::shared_ptr<Texture> texture;
    if (auto upload = Resources::FindUpload(assetPath)) {
        texture = std::make_shared<Texture>(std::shared_ptr<const Image>(), assetPath);
        texture->m_width = upload->width, texture->m_height = upload->height;
        texture->m_upload = std::move(upload);
    } else {
        HeldImage held = Resources::GetDrawnImage(assetPath);
        if (!held.image) return nullptr;
        texture = std::make_shared<Texture>(held.image, assetPath);
        texture->m_halvings = held.halvings;
        // Shifting restores the full size: a held width of 64 with 2 halvings is reported as 256.
        texture->m_width = held.image->Width() << held.halvings, texture->m_height = held.image->Height() << held.halvings;
    }
    texture->m_fromAsset = true;
    return texture;
}

const Image& Texture::GetImage() const {
    // If decoding fails, a halved image already held stays in place; with none held, the shared
    // empty image is returned.
    if (m_fromAsset && (!m_image || m_halvings > 0))
        if (auto whole = Resources::GetImage(m_name)) m_image = std::move(whole), m_halvings = 0;
    return m_image ? *m_image : kEmpty;
}

const Image& Texture::DrawnImage(int& halvings) const {
    if (!m_image && m_fromAsset) {
        HeldImage held = Resources::GetDrawnImage(m_name);
        m_image = std::move(held.image), m_halvings = held.halvings;
    }
    halvings = m_image ? m_halvings : 0;
    return m_image ? *m_image : kEmpty;
}

const std::shared_ptr<const Image>& Texture::SharedImage() const {
    GetImage();
    return m_image;
}

void Texture::ReleaseUploadedPixels() const {
    if (!m_fromAsset || m_owned || !m_image) return;
    // The size must be saved before the reset, because Width() and Height() fall back to these
    // fields once no pixels are held.
    if (m_halvings == 0) m_width = m_image->Width(), m_height = m_image->Height();
    m_image.reset();
    m_halvings = 0;
    // A screen built again while the upload lives is made from the upload, not decoded.
    Resources::UnloadIfUnused(m_name);
}

Image& Texture::Edit() {
    if (!m_owned) {
        // GetImage() must run while m_fromAsset is still set, or released or halved pixels would
        // not be fetched in full before the copy.
        m_owned = std::make_shared<Image>(GetImage());
        m_image = m_owned;
        m_upload.reset();
        m_fromAsset = false; // its own pixels from now on
    }
    return *m_owned;
}

} // namespace engine
