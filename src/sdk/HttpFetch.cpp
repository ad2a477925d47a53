/*
 * Performs one blocking GET through libcurl, which is opened at run time. Curl() resolves the
 * entry points once and hands out a table of function pointers. HttpGet configures a fresh handle
 * through that table, lets Collect gather the answer in a local Body, and turns the outcome into
 * either a body with ok set or an error text.
 */
#include "sdk/HttpFetch.h"

// The header gives the types and constants; the library itself is loaded on the first
// fetch, so a game that never fetches never maps it (nor the TLS stack it brings).
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>
#include <memory>

namespace {

// The few entry points a fetch uses, from the shared library.
struct CurlApi {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    // Variadic like the real function, so values are not converted to what curl expects; hence the
    // 1L and the casts to long and curl_off_t in HttpGet.
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    bool Ok() const {
        // One missing symbol rejects the whole table, so HttpGet needs no check for each function.
        return globalInit && easyInit && easyCleanup && easySetopt && easyPerform && easyGetinfo && easyStrerror;
    }
};

template <typename F>
void Bind(void* library, const char* name, F& fn) {
    // dlsym returns an untyped address. Nothing checks the signature, so the field's type must
    // match the library's function.
    fn = reinterpret_cast<F>(dlsym(library, name));
}

// Loaded and initialised once; nothing when the library is missing.
const CurlApi* Curl() {
    // The static initialiser runs once even if several threads arrive together. A failure is kept
    // as well: after a null result no later call tries again.
    static const CurlApi* api = [] () -> const CurlApi* {
        void* library = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
            if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!library) return nullptr;
        static CurlApi loaded;
        Bind(library, "curl_global_init", loaded.globalInit);
        Bind(library, "curl_easy_init", loaded.easyInit);
        Bind(library, "curl_easy_cleanup", loaded.easyCleanup);
        Bind(library, "curl_easy_setopt", loaded.easySetopt);
        Bind(library, "curl_easy_perform", loaded.easyPerform);
        Bind(library, "curl_easy_getinfo", loaded.easyGetinfo);
        Bind(library, "curl_easy_strerror", loaded.easyStrerror);
        if (!loaded.Ok() || loaded.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &loaded;
    }();
    return api;
}

struct Body {
    std::string data;
    size_t limit = 0;
    bool tooLarge = false;
};

// curl may call this many times for one answer. With a limit of 100 and 90 bytes held, a chunk of
// 10 still fits and one of 11 aborts.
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

} // namespace

HttpFetchResult HttpGet(const std::string& url, int timeoutMs, size_t maxBytes) {
    HttpFetchResult result;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        result.error = "the address is not http or https";
        return result;
    }
    const CurlApi* api = Curl();
    if (!api) {
        result.error = "no HTTP client (the curl library cannot be loaded)";
        return result;
    }
    // The deleter frees the handle on each return below.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(api->easyInit(), api->easyCleanup);
    if (!curl) {
        result.error = "no HTTP client";
        return result;
    }
    Body body;
    body.limit = maxBytes;
    CURL* h = curl.get();
    api->easySetopt(h, CURLOPT_URL, url.c_str());
    api->easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets have a list of their own, because the prefix check above sees only the
    // first address.
    api->easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    api->easySetopt(h, CURLOPT_MAXREDIRS, 3L);
    api->easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    api->easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    api->easySetopt(h, CURLOPT_NOSIGNAL, 1L); // no SIGALRM from a worker thread
    // Stops an answer whose announced size is too large; one that announces no size is caught by
    // Collect.
    api->easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    api->easySetopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api->easySetopt(h, CURLOPT_USERAGENT, "tallo-sdk/1");
    api->easySetopt(h, CURLOPT_WRITEFUNCTION, Collect);
    // The handle keeps this address, so body must live until easyPerform returns.
    api->easySetopt(h, CURLOPT_WRITEDATA, &body);

    CURLcode code = api->easyPerform(h);
    api->easyGetinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    // Tested first, because an abort from Collect comes back as a plain write error that says
    // nothing about size.
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the answer is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.error = "no complete answer within " + std::to_string(timeoutMs) + " ms";
    } else if (code != CURLE_OK) {
        result.error = api->easyStrerror(code);
    } else if (result.status != 200) {
        result.error = "the server answered with status " + std::to_string(result.status);
    } else {
        result.ok = true;
        // The body is handed over only here; after a failure it stays empty even if a part
        // arrived.
        result.body = std::move(body.data);
    }
    return result;
}
