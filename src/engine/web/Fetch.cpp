/*
 * Keeps every request as a job in a table on the page's Module object and gives the C++ side only
 * its number. The constructor starts the job and returns at once; the browser's promise callbacks
 * fill it in later, and the accessors look it up by that number. Finished turns true on success,
 * refusal and failure alike, so callers poll it before they rely on Ok, Body or Error.
 */
#include "engine/web/Fetch.h"

#include <emscripten.h>

#include <vector>

namespace engine::web {
namespace {

// clang-format off
EM_JS(int, drawfix_fetch_start, (const char* url, const char* method, int timeoutMs, double maxBytes), {
    const all = Module.drawfixFetches || (Module.drawfixFetches = {next: 1, jobs: new Map()});
    const id = all.next++;
    const job = {done: false, ok: false, status: 0, body: new Uint8Array(0), error: ''};
    all.jobs.set(id, job);
    const finish = (error) => { job.error = error; job.done = true; };
    let target;
    try { target = new URL(UTF8ToString(url), location.href); } catch (e) { finish('not an address'); return id; }
    if (target.origin !== location.origin) { finish('another origin than the page'); return id; }
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    fetch(target.href, {method: UTF8ToString(method), cache: 'no-store', credentials: 'same-origin',
                        redirect: 'error', signal: abort.signal})
        .then(async (response) => {
            job.status = response.status;
            const buffer = new Uint8Array(await response.arrayBuffer());
            if (buffer.length > maxBytes) return finish('the answer is larger than ' + maxBytes + ' bytes');
            job.body = buffer;
            job.ok = response.status === 200;
            finish(job.ok ? '' : 'HTTP status ' + response.status);
        })
        .catch((e) => finish(abort.signal.aborted ? 'no complete answer within ' + timeoutMs + ' ms' : String(e)))
        .finally(() => clearTimeout(timer));
    return id;
});
// The field numbers follow the order of the enum Field below (kDone is 0, kError is 4), so both
// must change together. An id without a job reads as 0.
EM_JS(int, drawfix_fetch_field, (int id, int field), {
    const job = Module.drawfixFetches.jobs.get(id);
    if (!job) return 0;
    switch (field) {
        case 0: return job.done ? 1 : 0;
        case 1: return job.ok ? 1 : 0;
        case 2: return job.status;
        case 3: return job.body.length;
        default: return lengthBytesUTF8(job.error) + 1;
    }
});
EM_JS(void, drawfix_fetch_copy, (int id, int field, char* out, int size), {
    const job = Module.drawfixFetches.jobs.get(id);
    if (!job) return;
    if (field === 3) HEAPU8.set(job.body.subarray(0, size), out);
    else stringToUTF8(job.error, out, size);
});
// A transfer under way is not aborted here: its callbacks hold their own reference to the job,
// which no id leads to any more.
EM_JS(void, drawfix_fetch_drop, (int id), { Module.drawfixFetches.jobs.delete(id); });
// clang-format on

enum Field { kDone, kOk, kStatus, kBody, kError };

// Asks for the size first, then has the script fill a buffer of that size. An error text of 5
// bytes reports 6, for the terminator stringToUTF8 writes, which is cut off again below; a body is
// taken byte for byte, zeros included.
std::string Copy(int id, Field field) {
    const int size = drawfix_fetch_field(id, field);
    if (size <= 0) return {};
    std::vector<char> bytes(static_cast<size_t>(size));
    drawfix_fetch_copy(id, field, bytes.data(), size);
    return std::string(bytes.data(), field == kError ? static_cast<size_t>(size - 1) : bytes.size());
}

} // namespace

Fetch::Fetch(const std::string& url, const char* method, int timeoutMs, size_t maxBytes)
    : m_id(drawfix_fetch_start(url.c_str(), method, timeoutMs, static_cast<double>(maxBytes))) {}

Fetch::~Fetch() { drawfix_fetch_drop(m_id); }

bool Fetch::Finished() const { return drawfix_fetch_field(m_id, kDone) != 0; }
bool Fetch::Ok() const { return drawfix_fetch_field(m_id, kOk) != 0; }
// Set when the response's headers arrive, so it can be non-zero before Finished; it stays 0 when
// no response came.
long Fetch::Status() const { return drawfix_fetch_field(m_id, kStatus); }
// An answer other than 200 keeps its body too; one over the size limit reads as empty.
std::string Fetch::Body() const { return Copy(m_id, kBody); }
std::string Fetch::Error() const { return Copy(m_id, kError); }

} // namespace engine::web
