#pragma once
// One bounded HTTP(S) GET: a time-out for the whole transfer, a size limit on
// the body, http and https only. Blocking; the SDK runs it on a thread of its own.
#include <cstddef>
#include <string>

struct HttpFetchResult {
    bool ok = false;      // a complete 200 answer within the limits
    long status = 0;      // HTTP status, 0 when none arrived
    std::string body;
    std::string error;    // why it failed, for the log (never the address: it may carry a token)
};

HttpFetchResult HttpGet(const std::string& url, int timeoutMs, size_t maxBytes);
