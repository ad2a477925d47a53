#include "sdk/HttpFetch.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

struct Body {
    std::string data;
    size_t limit = 0;
    bool tooLarge = false;
};

size_t Collect(char* chunk, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t bytes = size * count;
    if (body->data.size() + bytes > body->limit) {
        body->tooLarge = true;
        return 0; // aborts the transfer
    }
    body->data.append(chunk, bytes);
    return bytes;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpFetchResult HttpGet(const std::string& url, int timeoutMs, size_t maxBytes) {
    HttpFetchResult result;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        result.error = "the address is not http or https";
        return result;
    }
    GlobalInit();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "no HTTP client";
        return result;
    }
    Body body;
    body.limit = maxBytes;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // no SIGALRM from a worker thread
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "tallo-sdk/1");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);

    CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the answer is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.error = "no complete answer within " + std::to_string(timeoutMs) + " ms";
    } else if (code != CURLE_OK) {
        result.error = curl_easy_strerror(code);
    } else if (result.status != 200) {
        result.error = "the server answered with status " + std::to_string(result.status);
    } else {
        result.ok = true;
        result.body = std::move(body.data);
    }
    return result;
}
