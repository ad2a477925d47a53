#pragma once
// One request of the page to its own origin through the browser's fetch, polled
// once a frame: a time-out for the whole transfer and a size limit on the body.
// An address of another origin is refused without a request.
#include <cstddef>
#include <string>

namespace engine::web {

class Fetch {
public:
    // method: "GET" or "HEAD"; url may be relative to the page.
    Fetch(const std::string& url, const char* method, int timeoutMs, size_t maxBytes);
    ~Fetch();
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;

    bool Finished() const;
    // Once finished: a complete 200 answer within the limits.
    bool Ok() const;
    long Status() const;
    std::string Body() const;
    // Once finished and not Ok: why, for the log.
    std::string Error() const;

private:
    int m_id;
};

} // namespace engine::web
