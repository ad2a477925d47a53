/*
 * Builds the current switch values from two layers: m_downloaded, which holds the defaults, cache
 * or last good download, and the optional local document m_local. Compose lays the second over the
 * first whenever either changes. Configure comes first because it sets the source and clears both
 * layers; LoadCache, StartFetch, Poll and ApplyLocalFile then fill them, and regular Update calls
 * finish downloads and start refreshes. Only the Job is shared with the download thread and
 * guarded by a mutex; the other members have no lock, so the object belongs to one calling thread.
 */
#include "sdk/TalloRemoteSwitches.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "sdk/HttpFetch.h"
#if DRAWFIX_NO_THREADS
#include "engine/web/Fetch.h"
#endif

namespace {

// Far deeper than any switch document; shallow enough that parsing stays cheap.
constexpr int kMaxNesting = 16;
// A download gets this much beyond its own time-out before it is given up.
constexpr std::chrono::milliseconds kGrace{250};

// Every rejected name gets one warning; outOfRange only selects which wording it gets.
void LogRejected(const std::vector<std::string>& rejected, const std::vector<std::string>& outOfRange = {}) {
    for (const auto& name : rejected) {
        if (std::find(outOfRange.begin(), outOfRange.end(), name) != outOfRange.end())
            engine::Log::Warning("Remote switch '" + name + "' is outside its range (" +
                                 TalloGameConfig::SaneRange(name) + "); its previous value is kept.");
        else
            engine::Log::Warning("Remote switch '" + name + "' has the wrong type; its previous value is kept.");
    }
}

// The document as a JSON object; otherwise nothing, with why (the parser's place
// and reason) in `why`.
std::optional<nlohmann::json> ParseObject(const std::string& text, std::string* why = nullptr) {
    auto fail = [&](std::string reason) -> std::optional<nlohmann::json> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Checked on the raw text before parsing, so a deeply nested document is refused before any of
    // it is built.
    if (!JsonNestingWithin(text, kMaxNesting))
        return fail("nested deeper than " + std::to_string(kMaxNesting) + " levels");
    size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0; // a byte-order mark is no content
    nlohmann::json doc;
    // The throwing form of parse is used because its message carries the line and column that end
    // up in `why`.
    try {
        doc = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
    } catch (const nlohmann::json::exception& e) { // a syntax error, or a number out of range
        std::string message = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error ..."
        if (auto at = message.find("] "); at != std::string::npos) message = message.substr(at + 2);
        return fail(message);
    }
    if (!doc.is_object()) return fail(doc.is_array() ? "it is an array" : "it is a single value");
    return doc;
}

} // namespace


// A download shared with its thread, which may outlive the SDK state if the
// transfer overruns its own time-out.
struct TalloRemoteSwitches::Job {
    // Guards done and result, which the download thread writes and Poll reads.
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    HttpFetchResult result;
#if DRAWFIX_NO_THREADS
    std::unique_ptr<engine::web::Fetch> request; // the browser's, polled instead of a thread
#endif
};

TalloRemoteSwitches::TalloRemoteSwitches() = default;
// Does not wait for a running download: the detached thread holds its own share of the Job and has
// no pointer to this object.
TalloRemoteSwitches::~TalloRemoteSwitches() = default;

// Dropping m_job abandons a running download, so an answer from the old address cannot land in the
// new configuration.
void TalloRemoteSwitches::Configure(Source source) {
    m_source = std::move(source);
    m_job.reset();
    m_downloaded = TalloGameConfig{};
    m_hasDownloaded = false;
    m_local.reset();
    Compose();
}

// Drops the local document as well; otherwise Compose would lay it over the values just given.
void TalloRemoteSwitches::Set(const TalloGameConfig& config) {
    m_downloaded = config;
    m_local.reset();
    Compose();
}

// Starts again from m_downloaded each time, so local values win over every new download: a
// downloaded gameplay_lamp of 1 with a local 0 stays 0.
void TalloRemoteSwitches::Compose() {
    m_current = m_downloaded;
    if (m_local) m_current.Apply(*m_local); // wrong types were reported when the file was read
}

void TalloRemoteSwitches::LoadCache() {
    if (m_source.cachePath.empty()) return;
    auto text = engine::ReadFile(m_source.cachePath, 1 << 20);
    if (!text) return; // first run
    auto doc = ParseObject(*text);
    if (!doc || !doc->contains("switches") || !(*doc)["switches"].is_object()) {
        engine::Log::Warning("The cached remote switches '" + m_source.cachePath +
                             "' are unreadable; the defaults are used until a download.");
        return;
    }
    std::vector<std::string> rejected, outOfRange;
    // Starts from the defaults, so a cached field that is rejected falls back to its default and
    // not to an earlier value.
    m_downloaded = TalloGameConfig{};
    m_downloaded.Apply((*doc)["switches"], &rejected, &outOfRange);
    LogRejected(rejected, outOfRange);
    m_hasDownloaded = true;
    Compose();
}

void TalloRemoteSwitches::SaveCache() const {
    if (m_source.cachePath.empty()) return;
    // Saves m_downloaded, not m_current, which keeps the developer's local values out of the
    // cache.
    nlohmann::json doc = {{"version", 1}, {"switches", m_downloaded.ToJson()}};
    if (!engine::WriteFileAtomic(m_source.cachePath, doc.dump(2) + "\n", true))
        engine::Log::Warning("The remote switches cannot be cached in '" + m_source.cachePath + "'.");
}

bool TalloRemoteSwitches::ApplyDownloaded(const std::string& text, std::string* why) {
    auto doc = ParseObject(text, why);
    if (!doc) return false;
    std::vector<std::string> rejected, outOfRange;
    // Starting from defaults resets absent fields, while CopyFields brings back the previous value
    // of rejected ones. If gameplay_lamp and ad_place_draw were both 1 and the answer is
    // {"gameplay_lamp": "x"}, the lamp stays 1 and ad_place_draw returns to 0. The copy has to
    // happen before m_downloaded is overwritten.
    TalloGameConfig next;
    next.Apply(*doc, &rejected, &outOfRange);
    next.CopyFields(rejected, m_downloaded);
    LogRejected(rejected, outOfRange);
    m_downloaded = next;
    m_hasDownloaded = true;
    Compose();
    return true;
}

void TalloRemoteSwitches::StartFetch() {
    // One download at a time: a call while one is outstanding does nothing.
    if (m_source.url.empty() || m_job) return;
    auto job = std::make_shared<Job>();
    m_job = job;
    m_jobStart = Clock::now();
#if DRAWFIX_NO_THREADS
    job->request = std::make_unique<engine::web::Fetch>(m_source.url, "GET", m_source.timeoutMs, m_source.maxBytes);
    return;
#endif
    // The thread captures copies of the settings and a share of the job, never `this`, so the
    // object may be reconfigured or destroyed during the transfer.
    std::thread([job, url = m_source.url, timeout = m_source.timeoutMs, limit = m_source.maxBytes] {
        auto result = HttpGet(url, timeout, limit);
        // Taken after the transfer has ended, so Poll is not held up by the lock while the
        // download runs.
        std::lock_guard lock(job->mutex);
        job->result = std::move(result);
        job->done = true;
        job->cv.notify_all();
    }).detach();
}

bool TalloRemoteSwitches::Poll(bool wait) {
    if (!m_job) return true;
    // Counted from the start of the download, not from this call: with the default 1500 ms the
    // limit is 1750 ms after StartFetch.
    auto deadline = m_jobStart + std::chrono::milliseconds(m_source.timeoutMs) + kGrace;
    HttpFetchResult result;
    {
        // The enclosing block releases this lock before m_job is reset, as the reset may destroy
        // the mutex.
        std::unique_lock lock(m_job->mutex);
#if DRAWFIX_NO_THREADS
        // The browser answers between frames only: a wait would never end.
        wait = false;
        if (m_job->request->Finished()) {
            m_job->result = {m_job->request->Ok(), m_job->request->Status(), m_job->request->Body(),
                             m_job->request->Error()};
            m_job->done = true;
        }
#endif
        // The predicate covers spurious wake-ups and an answer that arrived before the wait began.
        if (wait) m_job->cv.wait_until(lock, deadline, [&] { return m_job->done; });
        // Tested before the deadline, so an answer that is already there is used even when Poll is
        // called late.
        if (m_job->done) {
            result = std::move(m_job->result);
        } else if (Clock::now() >= deadline) {
            result.error = "no complete answer within " + std::to_string(m_source.timeoutMs) + " ms";
        } else {
            return false;
        }
    }
    m_job.reset(); // an overrunning thread keeps its own share of the job
    Finish(result);
    return true;
}

void TalloRemoteSwitches::Finish(const HttpFetchResult& result) {
    // Set before the result is examined, so a failed download also waits the full interval before
    // the next try. The cast is needed because a duration in double does not convert implicitly to
    // the clock's whole ticks.
    if (m_source.refreshSeconds > 0)
        m_nextRefresh = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(m_source.refreshSeconds));
    const char* kept = m_hasDownloaded ? "the cached values stay" : "the defaults stay";
    if (!result.ok) {
        engine::Log::Warning("Remote switches were not downloaded (" + result.error + "); " + kept + ".");
        return;
    }
    std::string why;
    // A false return has left all values untouched, which is what makes the `kept` wording true.
    if (!ApplyDownloaded(result.body, &why)) {
        engine::Log::Warning("The remote switches answer is not a JSON object: " + why + "; " + kept + ".");
        return;
    }
    SaveCache();
}

float TalloRemoteSwitches::FetchProgress() const {
    if (!m_job) return 1.f;
    double spent = std::chrono::duration<double, std::milli>(Clock::now() - m_jobStart).count();
    // 750 ms spent of 1500 gives 0.5. The min holds the share at 1 during the grace period, and
    // the max avoids dividing by zero.
    return static_cast<float>(std::min(1.0, spent / std::max(1, m_source.timeoutMs)));
}

void TalloRemoteSwitches::ApplyLocalFile() {
    if (m_source.localFile.empty()) return;
    const auto& path = m_source.localFile;
    auto text = engine::ReadFile(path, 1 << 20);
    if (!text) {
        engine::Log::Error("Remote switches file '" + path + "' cannot be read; defaults kept.");
        return;
    }
    std::string why;
    auto doc = ParseObject(*text, &why);
    if (!doc) {
        engine::Log::Error("Remote switches file '" + path + "' is not a JSON object: " + why + "; defaults kept.");
        return;
    }
    std::vector<std::string> rejected, outOfRange;
    // A throwaway copy, used to find and report the rejected fields once; Compose later applies
    // the same document silently.
    TalloGameConfig probe = m_current;
    probe.Apply(*doc, &rejected, &outOfRange);
    LogRejected(rejected, outOfRange);
    // Kept as a document rather than as values, so that Compose can lay it over each later
    // download.
    m_local = std::move(doc);
    Compose();
}

void TalloRemoteSwitches::Update() {
    if (m_job) {
        Poll(false);
        return;
    }
    // An m_nextRefresh still at the epoch means that no download has finished yet. The first one
    // therefore has to come from StartFetch; this only repeats it.
    if (m_source.refreshSeconds > 0 && m_nextRefresh != Clock::time_point{} && Clock::now() >= m_nextRefresh)
        StartFetch();
}
