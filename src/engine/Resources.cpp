/*
 * Keeps decoded images by path in one process-wide cache and runs image and template loads in two
 * halves: a decode step that does the slow work into a shared result, and a finish step that
 * stores the images, sets the operation's result and completes it. Cached images may be whole or
 * halved; callers that read pixels go through CachedImage or GetImage, which pass over halved
 * ones, while drawing takes either through GetDrawnImage. The cache's mutex is held for map access
 * only, not while a file is decoded.
 */
#include "engine/Resources.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TemplateLimits.h"

namespace engine {

namespace {

// One mutex guards all three maps. Images are owned here, while uploads are weak, so an entry does
// not keep a backend's upload alive.
struct Cache {
    std::mutex mutex;
    std::map<std::string, HeldImage> images;
    std::map<std::string, std::weak_ptr<const UploadedImage>> uploads;
    std::map<std::string, int> drawnHalvings; // by DrawnSizeKey
};

// An image's name and size with its folder's place: "levels/*/picture.png 1024x1024".
std::string DrawnSizeKey(const std::string& assetPath, int width, int height) {
    const auto slash = assetPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : assetPath.substr(0, slash);
    const auto up = folder.rfind('/');
    const std::string parent = up == std::string::npos ? std::string() : folder.substr(0, up + 1);
    const std::string name = slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
    return parent + "*/" + name + " " + std::to_string(width) + "x" + std::to_string(height);
}

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::function<void(const std::string&)> g_decodeObserver;

std::shared_ptr<const Image> Decode(const std::string& assetPath, std::string& error) {
    if (g_decodeObserver) g_decodeObserver(assetPath);
    auto full = Assets::Resolve(assetPath);
    if (!full) {
        error = "image '" + assetPath + "' not found";
        return nullptr;
    }
    auto img = Image::LoadPng(*full, &error);
    if (!img) {
        error = "image '" + assetPath + "' is unreadable: " + error;
        return nullptr;
    }
    return std::make_shared<const Image>(std::move(*img));
}

// The first stored wins, unless it is halved and this one is whole.
void Store(const std::string& path, HeldImage held) {
    // Two loads of one path can both decode it; the later one is dropped here, so holders share
    // the first copy.
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    // Passing held as an lvalue copies it, so it is still intact for the replacement below.
    auto [it, added] = c.images.emplace(path, held);
    if (!added && it->second.halvings > 0 && held.halvings == 0) it->second = std::move(held);
}

// Halved as often as a backend halved that file's siblings to draw them.
HeldImage ToDrawnSize(const std::string& path, std::shared_ptr<const Image> img) {
    // The lock covers the lookup alone; the halving below runs without it.
    int halvings = 0;
    {
        auto& c = TheCache();
        std::lock_guard lock(c.mutex);
        auto it = c.drawnHalvings.find(DrawnSizeKey(path, img->Width(), img->Height()));
        if (it != c.drawnHalvings.end()) halvings = it->second;
    }
    int done = 0;
    // Stops at an odd side: a 6x10 image asked for 2 halvings is halved once to 3x5. The count
    // returned is of the halvings really done, which tells whole images from reduced ones.
    for (; done < halvings && img->Width() % 2 == 0 && img->Height() % 2 == 0; ++done)
        img = std::make_shared<const Image>(img->Halved());
    return {std::move(img), done};
}

// Every string value naming a .png file, resolved against the template's folder.
void CollectImages(const Json& j, const std::string& baseDir, std::vector<std::string>& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // The suffix match is case-sensitive, and a string that is just ".png" is not taken as an
        // image.
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0)
            out.push_back(Assets::Join(baseDir, s));
    } else if (j.is_array() || j.is_object()) {
        // Walks values, not object keys. The recursion goes as deep as the document nests, which
        // LoadTemplateAsync bounds before parsing.
        for (const auto& v : j) CollectImages(v, baseDir, out);
    }
}

} // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (IsDone())
        callback(*this);
    else
        m_callbacks.push_back(std::move(callback));
}

void AsyncOperation::Complete(bool success, std::string error) {
    // The first completion counts; a later one changes neither status nor error and calls nobody.
    if (IsDone()) return;
    m_status = success ? Status::Succeeded : Status::Failed;
    m_error = std::move(error);
    // The status is already final and the list moved out, so a callback that registers another
    // runs it at once instead of growing the list being walked.
    auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (auto& cb : callbacks) cb(*this);
}

namespace {
HeldImage Cached(const std::string& assetPath) {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    auto it = c.images.find(assetPath);
    // Returns a copy whose shared pointer keeps the image alive after the lock is released, even
    // if the entry is then dropped.
    return it == c.images.end() ? HeldImage{} : it->second;
}
} // namespace

std::shared_ptr<const Image> Resources::CachedImage(const std::string& assetPath) {
    HeldImage held = Cached(assetPath);
    // A halved entry counts as missing here, which makes GetImage decode the file again at full
    // size.
    return held.halvings == 0 ? held.image : nullptr;
}

std::shared_ptr<const Image> Resources::GetImage(const std::string& assetPath) {
    if (auto img = CachedImage(assetPath)) return img;
    std::string error;
    auto img = Decode(assetPath, error);
    if (!img) {
        Log::Error(error + ".");
        return nullptr;
    }
    // Takes the place of a halved entry, if that is why the cache had nothing to offer.
    Store(assetPath, {img, 0});
    return img;
}

HeldImage Resources::GetDrawnImage(const std::string& assetPath) {
    if (HeldImage held = Cached(assetPath); held.image) return held;
    return {GetImage(assetPath), 0};
}

std::shared_ptr<TemplateLoad> Resources::LoadTemplateAsync(const std::string& assetPath) {
    auto op = std::make_shared<TemplateLoad>();
    op->path = assetPath;
    struct Result {
        std::shared_ptr<Template> tmpl;
        std::vector<std::pair<std::string, HeldImage>> images;
        std::vector<std::string> paths; // every image it names, decoded here or found cached
        std::string error;
        std::vector<std::string> limitErrors; // logged on the main thread
    };
    // Shared by both steps: decode fills it, finish empties it.
    auto result = std::make_shared<Result>();
    auto decode = [assetPath, result] {
        std::string error;
        auto text = Assets::ReadText(assetPath, &error);
        if (!text) {
            result->error = "template '" + assetPath + "' " + error;
            return;
        }
        // Checked on the raw text, so that neither the parser nor the recursive walk meets a
        // document nested too deeply.
        if (!JsonNestingWithin(*text, kMaxAssetNesting)) {
            result->error = "template '" + assetPath + "' nests deeper than " + std::to_string(kMaxAssetNesting) +
                            " levels";
            return;
        }
        // With exceptions turned off, malformed text comes back as a discarded value and turns
        // into an ordinary load error.
        auto json = Json::parse(*text, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            result->error = "template '" + assetPath + "' is not a JSON object";
            return;
        }
        result->limitErrors = CheckTemplateLimits(json, assetPath);
        auto slash = assetPath.rfind('/');
        auto base = slash == std::string::npos ? std::string() : assetPath.substr(0, slash);
        std::vector<std::string> images;
        CollectImages(json, base, images);
        // An image named several times in the template is decoded once.
        std::sort(images.begin(), images.end());
        images.erase(std::unique(images.begin(), images.end()), images.end());
        result->paths = images;
        for (const auto& path : images) {
            // A cached copy of either kind will do, since a template load does not need whole
            // images.
            if (Cached(path).image) continue;
            std::string imageError;
            auto img = Decode(path, imageError);
            if (!img) {
                // One bad image fails the whole load. The images decoded before it stay in the
                // result, and finish still stores them.
                result->error = "template '" + assetPath + "': " + imageError;
                return;
            }
            result->images.emplace_back(path, ToDrawnSize(path, std::move(img)));
        }
        // Reached only when each image was cached or decoded, so a template here means there was
        // no error.
        result->tmpl = Template::FromJson(std::move(json), base);
    };
    auto finish = [op, result] {
        // Stored before the lookup below, so the template is given the copies that won in the
        // cache. While it holds them their use count stays above 1 and UnloadUnused leaves them.
        for (auto& [path, img] : result->images) Store(path, std::move(img));
        if (result->tmpl) {
            std::vector<std::shared_ptr<const Image>> held;
            for (const auto& path : result->paths)
                if (auto img = Cached(path).image) held.push_back(std::move(img));
            result->tmpl->HoldUntilInstantiated(std::move(held));
        }
        // Set before Complete, because the callbacks run inside it and may read the result.
        op->result = result->tmpl;
        for (const auto& error : result->limitErrors) Log::Error(error);
        if (!result->error.empty()) Log::Error("Level load failed: " + result->error + ".");
        op->Complete(result->error.empty(), result->error);
    };
    // A level the page keeps beside it is fetched first, while frames go on.
    const auto slash = assetPath.rfind('/');
    Assets::WhenFolderReady(slash == std::string::npos ? std::string() : assetPath.substr(0, slash),
                            [decode = std::move(decode), finish = std::move(finish)]() mutable {
                                Engine::Get().RunAsync(std::move(decode), std::move(finish));
                            });
    return op;
}

void Resources::SetDecodeObserver(std::function<void(const std::string&)> observer) {
    g_decodeObserver = std::move(observer);
}

std::shared_ptr<ImageLoad> Resources::LoadImageAsync(const std::string& assetPath) {
    auto op = std::make_shared<ImageLoad>();
    op->path = assetPath;
    if (auto cached = CachedImage(assetPath)) {
        op->result = std::move(cached);
        // Completes before the caller has the operation, so its OnCompleted callback runs at once.
        op->Complete(true);
        return op;
    }
    struct Result {
        std::shared_ptr<const Image> image;
        std::string error;
    };
    auto result = std::make_shared<Result>();
    Engine::Get().RunAsync([assetPath, result] { result->image = Decode(assetPath, result->error); },
                           [op, result] {
                               if (result->image) {
                                   Store(op->path, {result->image, 0});
                                   op->result = CachedImage(op->path); // the first stored wins
                               } else {
                                   Log::Error(result->error + ".");
                               }
                               op->Complete(result->image != nullptr, result->error);
                           });
    return op;
}

void Resources::UnloadUnused() {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    // A count of 1 is the map's own reference. Holders elsewhere raise it, and their images stay.
    std::erase_if(c.images, [](const auto& kv) { return kv.second.image.use_count() == 1; });
}

void Resources::UnloadIfUnused(const std::string& assetPath) {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    auto it = c.images.find(assetPath);
    if (it != c.images.end() && it->second.image.use_count() == 1) c.images.erase(it);
}

void Resources::PublishUpload(const std::shared_ptr<const UploadedImage>& upload) {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    // Entries whose upload is gone are swept on each publish, which keeps the map from growing
    // with dead paths.
    std::erase_if(c.uploads, [](const auto& kv) { return kv.second.expired(); });
    c.uploads[upload->path] = upload;
}

std::shared_ptr<const UploadedImage> Resources::FindUpload(const std::string& assetPath) {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    auto it = c.uploads.find(assetPath);
    // Gives null when the path is unknown and also when the last holder has let the upload go.
    return it == c.uploads.end() ? nullptr : it->second.lock();
}

void Resources::NoteDrawnHalvings(const std::string& assetPath, int width, int height, int halvings) {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    // The latest count replaces an earlier one for the same key.
    c.drawnHalvings[DrawnSizeKey(assetPath, width, height)] = halvings;
}

size_t Resources::CachedImageCount() {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    return c.images.size();
}

size_t Resources::CachedImageBytes() {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    size_t bytes = 0;
    // Counts the pixels as held, so a halved image adds its reduced size.
    for (const auto& [path, held] : c.images) bytes += held.image->Pixels().size() * sizeof(Color32);
    return bytes;
}

void Resources::Clear() {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    // Images that others still hold live on through their own pointers; the cache just forgets
    // them.
    c.images.clear();
    c.uploads.clear();
    c.drawnHalvings.clear();
}

} // namespace engine
