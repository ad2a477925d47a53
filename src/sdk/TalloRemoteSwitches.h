#pragma once
// The remote gameplay switches: the defaults, then the values cached on disk by
// the last good download, then a fresh download from the configured address,
// then a local document given by the developer. A download runs on a thread of
// its own and is bounded by a time-out and a size limit; a bad answer never
// changes a switch to a value of the wrong type.
#include "engine/Assets.h"
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "sdk/TalloGameConfig.h"

class TalloRemoteSwitches {
public:
    struct Source {
        std::string url;        // http or https; empty: no download
        int timeoutMs = 1500;
        size_t maxBytes = 64 * 1024;
        double refreshSeconds = 0; // real seconds between downloads after the first; 0: once
        std::string cachePath;  // empty: no cache
        std::string localFile;  // empty: none
    };

    TalloRemoteSwitches();
    ~TalloRemoteSwitches();
    TalloRemoteSwitches(const TalloRemoteSwitches&) = delete;
    TalloRemoteSwitches& operator=(const TalloRemoteSwitches&) = delete;

    void Configure(Source source);
    // The cached record, when there is a readable one, becomes current.
    void LoadCache();
    // Starts a download in the background; nothing when no address is set.
    void StartFetch();
    // Applies a finished download. With wait, blocks until it finishes or its
    // time-out passes. True once no download is outstanding.
    bool Poll(bool wait);
    // Share of the time-out already spent by the outstanding download, 0..1.
    float FetchProgress() const;
    // Reads the local document and applies it over the downloaded values.
    void ApplyLocalFile();
    // Starts a background refresh when it is due and applies one that finished.
    void Update();

    const TalloGameConfig& Current() const { return m_current; }
    void Set(const TalloGameConfig& config);

    // Applies a downloaded document: absent fields take their defaults, fields
    // of the wrong type keep the previous downloaded value. False when the text
    // is not a JSON object (nothing changes then; why says where and why).
    bool ApplyDownloaded(const std::string& text, std::string* why = nullptr);

private:
    struct Job;
    using Clock = std::chrono::steady_clock;
    void Finish(const struct HttpFetchResult& result);
    void Compose();
    void SaveCache() const;

    Source m_source;
    TalloGameConfig m_downloaded; // defaults, the cache, then each good download
    bool m_hasDownloaded = false;
    std::optional<nlohmann::json> m_local;
    TalloGameConfig m_current;
    std::shared_ptr<Job> m_job;
    Clock::time_point m_jobStart{};
    Clock::time_point m_nextRefresh{};
};

using engine::JsonNestingWithin;
