// A browser page cannot wait on a download: its answer arrives between frames.
// Downloads go through engine/web's Fetch, polled once a frame.
#include "sdk/HttpFetch.h"

HttpFetchResult HttpGet(const std::string&, int, size_t) {
    HttpFetchResult result;
    result.error = "a blocking download is not possible in a browser";
    return result;
}
