#pragma once
// A texture: the pixels a renderer draws. It shares a decoded image from the
// resource cache until someone edits it; the first edit makes a private copy, so
// drawing into a texture never changes the cached image others use. Apply()
// tells the backend to upload the pixels again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Image.h"

namespace engine {

struct UploadedImage;

class Texture {
public:
    explicit Texture(std::shared_ptr<const Image> image, std::string name = {});
    explicit Texture(Image image, std::string name = {});
    // An image asset: shown from a backend's upload of it when there is one (nothing is
    // decoded), else through the resource cache; nothing when unreadable.
    static std::shared_ptr<Texture> FromAsset(const std::string& assetPath);

    // Its size, whatever size of its pixels is held.
    int Width() const { return m_image && m_halvings == 0 ? m_image->Width() : m_width; }
    int Height() const { return m_image && m_halvings == 0 ? m_image->Height() : m_height; }
    // The pixels, Width() x Height(); an asset's are decoded again (through the cache) if
    // they were released or are held halved.
    const Image& GetImage() const;
    const std::shared_ptr<const Image>& SharedImage() const;
    // The pixels to draw from: an asset's may be held halved this many times.
    const Image& DrawnImage(int& halvings) const;
    const std::string& Name() const { return m_name; }

    // Pixels to change; follow with Apply() to show them.
    Image& Edit();
    void Apply() { ++m_version; }

    // Lets go of an unedited asset image once a backend holds a copy of it: with
    // nothing else holding it, it leaves the cache too. Nothing happens to other textures.
    void ReleaseUploadedPixels() const;
    bool PixelsReleased() const { return !m_image && m_fromAsset; }
    // Shows an asset image as decoded, never edited: a backend may upload it smaller.
    bool IsAssetImage() const { return m_fromAsset; }

    // Identity and content version for the backend's upload cache.
    uint64_t Id() const { return m_id; }
    uint64_t Version() const { return m_version; }

private:
    mutable std::shared_ptr<const Image> m_image;
    mutable int m_halvings = 0; // of m_image
    std::shared_ptr<Image> m_owned; // set once edited
    std::shared_ptr<const UploadedImage> m_upload; // the upload it was made from, kept while it lives
    std::string m_name;
    uint64_t m_id;
    uint64_t m_version = 1;
    bool m_fromAsset = false; // m_name is an asset path the cache can decode again
    mutable int m_width = 0, m_height = 0; // kept while the pixels are released or halved
};

} // namespace engine
