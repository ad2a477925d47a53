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
    // Only from the cache; never decodes.
    static std::shared_ptr<const Image> CachedImage(const std::string& assetPath);
    // Decodes on the worker thread, completes on the main thread.
    static std::shared_ptr<TemplateLoad> LoadTemplateAsync(const std::string& assetPath);
    // Drops cached images that nothing else holds.
    static void UnloadUnused();
    // Drops this one image when nothing else holds it.
    static void UnloadIfUnused(const std::string& assetPath);
    static size_t CachedImageCount();
    // Pixel bytes of the cached images.
    static size_t CachedImageBytes();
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
