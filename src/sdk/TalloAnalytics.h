#pragma once
// The analytics transport: every tracked call becomes one JSON line
// {"time","session","name","values"} appended to a file in the data directory,
// written through at once, and rotated to numbered files past a size limit.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class TalloAnalytics {
public:
    TalloAnalytics() = default;
    ~TalloAnalytics();
    TalloAnalytics(const TalloAnalytics&) = delete;
    TalloAnalytics& operator=(const TalloAnalytics&) = delete;

    // Starts writing to path (empty: nowhere); lines tracked before are written first.
    void Open(const std::string& path, size_t maxBytes, int keepFiles, std::string sessionId);
    // Stops recording for good (consent withdrawn, or switched off by the settings).
    void Disable();
    void Track(const std::string& name, nlohmann::json values);
    const std::string& Path() const { return m_path; }
    const std::string& SessionId() const { return m_session; }

private:
    bool Write(const std::string& line);
    void Rotate();
    void Close();

    std::string m_path;
    std::string m_session;
    size_t m_maxBytes = 1 << 20;
    int m_keepFiles = 3;
    int m_fd = -1;
    size_t m_size = 0;
    bool m_open = false;
    bool m_disabled = false;
    bool m_failed = false;
    std::vector<std::string> m_pending; // tracked before Open, bounded
};
