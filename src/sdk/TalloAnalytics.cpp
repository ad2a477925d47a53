/*
 * Turns tracked events into JSON lines and appends them to a file that only its owner may read or
 * write. Track builds a line and, until Open has run, keeps it in memory; Open then writes the
 * kept lines first. Write appends each line and calls Rotate when the size limit would be passed.
 * Failures end in a logged warning and lost events, not in an error for the caller of Track.
 */
#include "sdk/TalloAnalytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace {

constexpr size_t kMaxPending = 256;

double UnixSeconds() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(ms) / 1000.0;
}

// O_NOFOLLOW refuses a symbolic link as the file itself, and O_NONBLOCK keeps the open from
// hanging on a FIFO without a reader. The flag is cleared again once the file is known to be a
// regular one.
int OpenPrivate(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // a FIFO or a device: not a record
        ::close(fd);
        // Set after the close, which may change errno; Open puts it into its warning.
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::fchmod(fd, 0600); // also a file left by an older run with other rights
    return fd;
}

} // namespace

TalloAnalytics::~TalloAnalytics() { Close(); }

void TalloAnalytics::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void TalloAnalytics::Open(const std::string& path, size_t maxBytes, int keepFiles, std::string sessionId) {
    Close();
    m_path = path;
    m_maxBytes = maxBytes;
    m_keepFiles = keepFiles;
    m_session = std::move(sessionId);
    m_open = true;
    m_failed = false;
    if (!m_path.empty() && !m_disabled) {
        m_fd = OpenPrivate(m_path);
        struct stat st{};
        // Starts from what earlier runs left in the file, so the limit holds across restarts.
        m_size = m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
        if (m_fd < 0) {
            m_failed = true;
            engine::Log::Warning("The analytics file '" + m_path + "' cannot be opened (" + std::strerror(errno) +
                                 "); events are not recorded.");
        }
    }
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (const auto& line : pending) Write(line);
}

// Nothing here resets m_disabled, so a later Open opens no file and Track returns at once.
void TalloAnalytics::Disable() {
    m_disabled = true;
    m_pending.clear();
    Close();
}

void TalloAnalytics::Track(const std::string& name, nlohmann::json values) {
    if (m_disabled) return;
    // The ordered type keeps the keys as they are set here; plain json would sort them by name.
    nlohmann::ordered_json record;
    record["time"] = UnixSeconds();
    record["session"] = m_session;
    record["name"] = name;
    record["values"] = std::move(values);
    // Text from the game may hold invalid UTF-8; it is replaced rather than refused.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!m_open) {
        // When the list is full the newest lines are dropped, so the first events of a run
        // survive.
        if (m_pending.size() < kMaxPending) m_pending.push_back(std::move(line));
        return;
    }
    Write(line);
}

bool TalloAnalytics::Write(const std::string& line) {
    if (m_fd < 0) return false;
    // With a limit of 1000 and 950 bytes written, a line of 80 rotates first. An empty file takes
    // even a line over the limit, since rotating would not help.
    if (m_size > 0 && m_size + line.size() > m_maxBytes) Rotate();
    // Rotate may have failed to open the new file.
    if (m_fd < 0) return false;
    size_t done = 0;
    // write may take only part of the line or be interrupted by a signal, so it goes on from where
    // it stopped.
    while (done < line.size()) {
        ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Warns once until the next Open rather than for every lost line.
            if (!m_failed)
                engine::Log::Warning("The analytics file '" + m_path + "' cannot be written (" +
                                     (n < 0 ? std::strerror(errno) : "nothing written") + "); events are lost.");
            m_failed = true;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    m_size += line.size();
    return true;
}

void TalloAnalytics::Rotate() {
    Close();
    auto numbered = [&](int k) { return m_path + "." + std::to_string(k); };
    if (m_keepFiles <= 0) {
        std::remove(m_path.c_str());
    } else {
        std::remove(numbered(m_keepFiles).c_str());
        // Goes from the highest number down so that no file overwrites one not yet moved. Keeping
        // 3: .3 is deleted, .2 becomes .3, .1 becomes .2, and the current file becomes .1.
        for (int k = m_keepFiles - 1; k >= 1; --k) std::rename(numbered(k).c_str(), numbered(k + 1).c_str());
        std::rename(m_path.c_str(), numbered(1).c_str());
    }
    m_fd = OpenPrivate(m_path);
    m_size = 0;
}
