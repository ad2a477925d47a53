#pragma once
// Loaded resources: a cache of decoded images shared by path, and asynchronous
// loads of templates whose images are decoded on the worker thread; completion
// always comes on the main thread, so the main thread never decodes a load it
// asked for asynchronously.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Image.h"
#include "engine/Template.h"

namespace engine {

// An asynchronous operation: in progress, then succeeded or failed, once.
class AsyncOperation {
public:
    enum class Status { InProgress, Succeeded, Failed };
    virtual ~AsyncOperation() = default;
    Status GetStatus() const { return m_status; }
    bool IsDone() const { return m_status != Status::InProgress; }
    const std::string& Error() const { return m_error; }
    float Progress() const { return IsDone() ? 1.f : m_progress; }
    // Runs at once when already complete, else on completion (main thread).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);
    // co_await op.Wait() in a routine resumes once the operation is complete.
    WaitUntil Wait() const {
        auto done = [this] { return IsDone(); };
        return WaitUntil{done};
    }
    void Complete(bool success, std::string error = {});

protected:
    Status m_status = Status::InProgress;
    float m_progress = 0;
    std::string m_error;
    std::vector<std::function<void(AsyncOperation&)>> m_callbacks;
};

class TemplateLoad : public AsyncOperation {
public:
    std::string path;
    std::shared_ptr<Template> result;
};

class ImageLoad : public AsyncOperation {
public:
    std::string path;
    std::shared_ptr<const Image> result;
};

// Stands for an asset image a backend holds uploaded. While one is held, textures of
// that asset are made from it without decoding the file, and the upload stays.
struct UploadedImage {
    std::string path;
    int width = 0, height = 0; // the file's own size, whatever size was uploaded
};

// Decoded pixels as the cache holds them: halved this many times when only drawn.
struct HeldImage {
    std::shared_ptr<const Image> image;
    int halvings = 0;
};

class Resources {
public:
    // An image by asset path: from the cache at once, else decoded on the worker
    // thread and cached on completion (main thread).
    static std::shared_ptr<ImageLoad> LoadImageAsync(const std::string& assetPath);
    // Called with the asset path on the thread that decodes it (tests watch it).
    static void SetDecodeObserver(std::function<void(const std::string&)> observer);
    // A decoded image by asset path, from the cache; decodes on the calling thread
    // when missing (logged as an error when unreadable). Nothing when unreadable.
    static std::shared_ptr<const Image> GetImage(const std::string& assetPath);
    // Only from the cache, at full size; never decodes.
    static std::shared_ptr<const Image> CachedImage(const std::string& assetPath);
    // The pixels to draw: as cached, halved or not, else decoded at full size on the
    // calling thread. Nothing when unreadable.
    static HeldImage GetDrawnImage(const std::string& assetPath);
    // Decodes on the worker thread, completes on the main thread.
    static std::shared_ptr<TemplateLoad> LoadTemplateAsync(const std::string& assetPath);
    // Drops cached images that nothing else holds.
    static void UnloadUnused();
    // Drops this one image when nothing else holds it.
    static void UnloadIfUnused(const std::string& assetPath);
    static size_t CachedImageCount();
    // A backend's upload of an asset image, known by its path while anyone holds it.
    static void PublishUpload(const std::shared_ptr<const UploadedImage>& upload);
    static std::shared_ptr<const UploadedImage> FindUpload(const std::string& assetPath);
    // How often a backend halved an asset image of this size to draw it: a template load
    // decodes an image of that name and size in any sibling folder (the next level's
    // picture) halved as often, and a texture reading it gets it decoded whole.
    static void NoteDrawnHalvings(const std::string& assetPath, int width, int height, int halvings);
    // Pixel bytes of the cached images.
    static size_t CachedImageBytes();
    // Forgets the cached images, the published uploads and the drawn sizes.
    static void Clear();
};

// An image field: an asset path, relative to the template's folder in a template and
// to the asset root in a configuration; "" means none.
template <>
struct FieldIO<std::shared_ptr<const Image>> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, std::shared_ptr<const Image>& out) {
        if (!j.is_string()) {
            v.Warn(key, "is not the path of an image");
            return;
        }
        const auto& path = j.get_ref<const std::string&>();
        out = path.empty() ? nullptr : Resources::GetImage(v.Context() ? v.Context()->AssetPath(path) : path);
    }
    static Json Write(FieldVisitor&, const std::shared_ptr<const Image>&) { return Json(); }
};

} // namespace engine
