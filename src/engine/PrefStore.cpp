#include "engine/PrefStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>

#include "engine/StdBit.h"
#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The stored type sits beside the value: SQLite would turn a NaN into NULL, so a
// float is kept as its 32 bits in an integer and must not be mistaken for one.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

const char* TypeName(int type) {
    switch (type) {
    case static_cast<int>(ValueType::Int): return "an int";
    case static_cast<int>(ValueType::Float): return "a float";
    case static_cast<int>(ValueType::String): return "a string";
    default: return "a value of unknown type";
    }
}

// No declared type on value: any other would let SQLite convert "123" to a number.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs ("
                                "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kGet = "SELECT type, value FROM prefs WHERE key = ?1";
// Writing the value already stored changes no page, so it costs no sync.
constexpr const char* kPut = "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                             "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value "
                             "WHERE type IS NOT excluded.type OR value IS NOT excluded.value";

// Foreign: a database of another program (or a link) in the file's place, never written.
enum class Outcome { Ok, Damaged, Unwritable, Foreign };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string why;
};

Outcome Classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Damaged : Outcome::Unwritable;
}

// First column of every row of a statement; rc is the result of the last step.
std::vector<std::string> Query(sqlite3* db, const char* sql, int& rc) {
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rows;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(st, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(st);
    return rows;
}

std::string Describe(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return msg.empty() ? sqlite3_errstr(rc) : msg;
}

// A path as the path part of a file: URI, every byte but the plain ones escaped.
std::string UriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

PrefStore* g_current = nullptr;

// A link in the place of the file or its companions would take the writes out of
// the data folder: not followed, not read, not replaced. Nor is anything but a
// regular file read. Says what is in the way ("'…' is a symbolic link; it is not
// followed"), empty when nothing is.
std::string RefusedInPlace(const std::string& file) {
    for (const char* side : {"", "-wal", "-shm"}) {
        struct stat st {};
        if (::lstat((file + side).c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) return "'" + file + side + "' is a symbolic link; it is not followed";
        // A FIFO or a device would hold the start forever (a folder is refused by SQLite).
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return "'" + file + side + "' is not a regular file; it is not read";
    }
    return {};
}

} // namespace

struct PrefStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    std::string path; // the file, empty in memory
    bool persistent = false;
    bool unsavable = false; // meant for a file, kept in memory: the player is told
    // The file could not be opened for writing at the start (a folder without write
    // permission, a full disk): db holds what could be read, and every set tries
    // the file again, as after a failed write.
    bool reopen = false;
    std::set<std::string, std::less<>> warned;
    std::function<void(std::string_view)> watcher;
    std::function<void(bool saved)> saveWatcher;
    // Sets the disk refused: read first, written with the next set that reaches it.
    sqlite3* unsaved = nullptr;
    sqlite3_stmt* unsavedGet = nullptr;
    sqlite3_stmt* unsavedPut = nullptr;

    ~Impl() {
        watcher = nullptr;
        saveWatcher = nullptr; // their owners may be gone
        if (unsaved && !Flush())
            Log::Error("The last changes of progress could not be saved to '" + path + "'; they are lost.");
        DropUnsaved();
        Close(true);
    }

    void DropUnsaved() {
        sqlite3_finalize(unsavedGet);
        sqlite3_finalize(unsavedPut);
        sqlite3_close_v2(unsaved);
        unsaved = nullptr;
        unsavedGet = unsavedPut = nullptr;
    }

    void Close(bool checkpoint) {
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        get = put = nullptr;
        if (!db) return;
        // A damaged file is left exactly as it was found.
        if (!checkpoint) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    }

    int PrepareStatements() {
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        get = put = nullptr;
        int rc = sqlite3_prepare_v3(db, kGet, -1, SQLITE_PREPARE_PERSISTENT, &get, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db, kPut, -1, SQLITE_PREPARE_PERSISTENT, &put, nullptr);
        return rc;
    }

    int Prepare() {
        int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? PrepareStatements() : rc;
    }

    Attempt Fail(Outcome outcome, std::string why) {
        Close(false);
        return {outcome, std::move(why)};
    }

    Attempt ConnectFile(const std::string& file) {
        path = file;
        persistent = true;
        int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                 nullptr);
        if (rc != SQLITE_OK) return Fail(Outcome::Unwritable, Describe(db, rc));
        sqlite3_extended_result_codes(db, 1);
        if (sqlite3_db_readonly(db, "main") == 1) return Fail(Outcome::Unwritable, "the file is read-only");
        sqlite3_busy_timeout(db, 2000);

        // Checked before anything is written, so a file that is moved aside is the one we found.
        auto problems = Query(db, "PRAGMA integrity_check", rc);
        if (rc != SQLITE_OK) return Fail(Classify(rc), Describe(db, rc));
        if (problems.size() != 1 || problems[0] != "ok")
            return Fail(Outcome::Damaged, "integrity check: " + (problems.empty() ? std::string("no answer") : problems[0]));
        auto tables = Query(db, "SELECT name FROM sqlite_schema WHERE name = 'prefs'", rc);
        if (rc != SQLITE_OK) return Fail(Classify(rc), Describe(db, rc));
        // Anything but our one table: another program's database, not to be adopted.
        auto others = Query(db, "SELECT name FROM sqlite_schema WHERE name <> 'prefs' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'", rc);
        if (rc != SQLITE_OK) return Fail(Classify(rc), Describe(db, rc));
        if (!others.empty()) return Fail(Outcome::Foreign, "it is another database, holding '" + others[0] + "'");
        if (!tables.empty() && PrepareStatements() != SQLITE_OK)
            return Fail(Outcome::Damaged, "not a progress store: " + std::string(sqlite3_errmsg(db)));

        auto mode = Query(db, "PRAGMA journal_mode=WAL", rc);
        if (rc != SQLITE_OK) return Fail(Classify(rc), Describe(db, rc));
        if (mode.empty() || mode[0] != "wal") return Fail(Outcome::Unwritable, "cannot keep a write-ahead log");
        // FULL: a committed set survives a power cut too, not only a killed process.
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        rc = Prepare();
        if (rc != SQLITE_OK) return Fail(Classify(rc), Describe(db, rc));
        // Taking the write lock once shows early that the directory lets us write.
        rc = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(Classify(rc), Describe(db, rc));
        return {};
    }

    // A store in memory, seeded with the values of source when they can be read.
    // Rows are copied, not pages: a page copy would also take a file header that
    // forbids writing, and every later set would be lost.
    void ConnectMemory(sqlite3* source) {
        persistent = false;
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        Prepare();
        sqlite3_stmt* rows = nullptr;
        if (!source || sqlite3_prepare_v2(source, "SELECT key, type, value FROM prefs", -1, &rows, nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            sqlite3_bind_value(put, 1, sqlite3_column_value(rows, 0));
            sqlite3_bind_value(put, 2, sqlite3_column_value(rows, 1));
            sqlite3_bind_value(put, 3, sqlite3_column_value(rows, 2));
            sqlite3_step(put);
            sqlite3_reset(put);
            sqlite3_clear_bindings(put);
        }
        sqlite3_finalize(rows);
    }

    void SeedMemoryFromFile(const std::string& file) {
        // A log-mode file in a folder we cannot write can only be read as immutable,
        // which skips its write-ahead log: after an unclean exit the newest values
        // are there. Then a private copy of the file and its log is opened instead,
        // which replays the log; the copy is read once and removed.
        std::error_code ec;
        std::string copyDir;
        std::string uri = "file:" + UriPath(file) + "?immutable=1";
        int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        if (fs::file_size(file + "-wal", ec) > 0 && !ec) {
            copyDir = CopyWithLog(file);
            if (!copyDir.empty()) {
                uri = "file:" + UriPath((fs::path(copyDir) / kFileName).string());
                flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
            }
        }
        sqlite3* source = nullptr;
        if (sqlite3_open_v2(uri.c_str(), &source, flags, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(source);
            source = nullptr;
        }
        ConnectMemory(source);
        if (source) sqlite3_close_v2(source);
        if (!copyDir.empty()) fs::remove_all(copyDir, ec);
    }

    // The file and its log copied to a new private folder; empty when they cannot be.
    static std::string CopyWithLog(const std::string& file) {
        std::error_code ec;
        std::string dir = (fs::temp_directory_path(ec) / "drawfix-progress-XXXXXX").string();
        if (ec || !::mkdtemp(dir.data())) return {};
        for (const char* side : {"", "-wal"}) {
            auto bytes = ReadFile(file + side);
            if (!bytes || !WriteFileAtomic((fs::path(dir) / kFileName).string() + side, *bytes, true)) {
                fs::remove_all(dir, ec);
                return {};
            }
        }
        return dir;
    }

    // Steps the lookup of key; accept reads the row's value and says whether it fits.
    template <typename Accept>
    void Lookup(std::string_view key, ValueType want, Accept&& accept) {
        if (unsaved && LookupIn(unsaved, unsavedGet, key, want, accept)) return;
        LookupIn(db, get, key, want, accept);
    }

    // False when the key has no row in this database.
    template <typename Accept>
    bool LookupIn(sqlite3* in, sqlite3_stmt* st, std::string_view key, ValueType want, Accept& accept) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const int type = sqlite3_column_int(st, 0);
            if (type != static_cast<int>(want))
                WarnOnce(key, TypeName(type), TypeName(static_cast<int>(want)));
            else if (!accept(st)) // the right type, but a value it cannot hold
                WarnOnce(key, "a damaged value", TypeName(static_cast<int>(want)));
        } else if (rc != SQLITE_DONE) {
            WarnOnce("", "", Describe(in, rc));
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_ROW;
    }

    bool Has(std::string_view key) {
        for (auto* st : {unsavedGet, get}) {
            if (!st) continue;
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            const bool found = sqlite3_step(st) == SQLITE_ROW;
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (found) return true;
        }
        return false;
    }

    void WarnOnce(std::string_view key, const char* found, const std::string& wanted) {
        if (!warned.emplace(key).second) return;
        if (key.empty())
            Log::Error("Cannot read progress from '" + path + "' (" + wanted + "); reading defaults.");
        else
            Log::Warning("Preference '" + std::string(key) + "' holds " + found + ", not " + wanted +
                         "; the default is used.");
    }

    template <typename Bind>
    void Write(std::string_view key, ValueType type, Bind&& bind) {
        Store(key, type, bind);
        if (watcher) watcher(key);
    }

    template <typename Bind>
    static int Put(sqlite3_stmt* st, std::string_view key, ValueType type, Bind& bind) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, static_cast<int>(type));
        bind(st);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc;
    }

    // A set the disk refused twice is kept in memory (read first from then on) and
    // the player is told; each later set writes them all again, and when the disk
    // takes them (space freed, the device back) the store is whole again.
    template <typename Bind>
    void Store(std::string_view key, ValueType type, Bind& bind) {
        if (reopen && !unsaved) OpenUnsaved();
        if (unsaved) {
            Put(unsavedPut, key, type, bind);
            Flush();
            return;
        }
        std::string why;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int rc = Put(put, key, type, bind);
            if (rc == SQLITE_DONE) return;
            why = Describe(db, rc);
        }
        if (!persistent) {
            Log::Error("Cannot keep preference '" + std::string(key) + "' (" + why + ").");
            return;
        }
        OpenUnsaved();
        Put(unsavedPut, key, type, bind);
        Log::Error("Cannot save progress to '" + path + "' (" + why +
                   "); the changes are kept and saved as soon as the file can be written again.");
        if (saveWatcher) saveWatcher(false);
    }

    // Tries the file that could not be opened at the start; on success the store
    // reads and writes it from here on. A file that turned out damaged or foreign,
    // or a link in its place, is left as it is: the run stays in memory.
    bool Reopen() {
        if (!RefusedInPlace(path).empty()) return false;
        sqlite3* memory = db;
        sqlite3_stmt* memoryGet = get;
        sqlite3_stmt* memoryPut = put;
        db = nullptr;
        get = put = nullptr;
        const Attempt attempt = ConnectFile(path);
        if (attempt.outcome != Outcome::Ok) {
            Close(false);
            db = memory;
            get = memoryGet;
            put = memoryPut;
            persistent = false;
            if (attempt.outcome != Outcome::Unwritable) reopen = false;
            return false;
        }
        sqlite3_finalize(memoryGet);
        sqlite3_finalize(memoryPut);
        sqlite3_close_v2(memory);
        reopen = false;
        return true;
    }

    void OpenUnsaved() {
        sqlite3_open_v2(":memory:", &unsaved, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_exec(unsaved, kSchema, nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(unsaved, kGet, -1, SQLITE_PREPARE_PERSISTENT, &unsavedGet, nullptr);
        sqlite3_prepare_v3(unsaved, kPut, -1, SQLITE_PREPARE_PERSISTENT, &unsavedPut, nullptr);
    }

    // Writes every kept set in one transaction; true when the disk took them.
    bool Flush() {
        if (!unsaved) return true;
        if (reopen && !Reopen()) return false;
        if (!db || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        sqlite3_stmt* rows = nullptr;
        bool ok = sqlite3_prepare_v2(unsaved, "SELECT key, type, value FROM prefs", -1, &rows, nullptr) == SQLITE_OK;
        while (ok && sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) sqlite3_bind_value(put, c + 1, sqlite3_column_value(rows, c));
            ok = sqlite3_step(put) == SQLITE_DONE;
            sqlite3_reset(put);
            sqlite3_clear_bindings(put);
        }
        sqlite3_finalize(rows);
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        DropUnsaved();
        unsavable = false;
        Log::Info("Progress is saved to '" + path + "' again.");
        if (saveWatcher) saveWatcher(true);
        return true;
    }
};

// ---- Opening ----

namespace {

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves a damaged file (and its log) to a new name beside it; returns the new
// name, or empty when it could not be moved.
std::string MoveAside(const std::string& file, std::string& error) {
    std::error_code ec;
    std::string base = file + ".damaged-" + Timestamp();
    std::string aside = base;
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* side : {"-wal", "-shm"}) {
        if (!fs::exists(file + side, ec)) continue;
        fs::rename(file + side, aside + side, ec);
        // A log left behind would be replayed into the new file.
        if (ec) fs::remove(file + side, ec);
        if (ec) {
            error = "cannot move '" + file + side + "': " + ec.message();
            return {};
        }
    }
    return aside;
}

} // namespace

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    impl->ConnectMemory(nullptr);
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::unique_ptr<PrefStore> PrefStore::Unsavable(std::unique_ptr<PrefStore> store) {
    store->m_impl->unsavable = true;
    return store;
}

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& dir) {
    if (dir.empty()) {
        // Why there is none was logged where the directory was looked for.
        Log::Info("No data directory: progress is kept in memory for this run.");
        return Unsavable(OpenInMemory());
    }
    const std::string file = (fs::path(dir) / kFileName).string();
    if (auto refused = RefusedInPlace(file); !refused.empty()) {
        Log::Error("The progress file " + refused + ", and progress is kept in memory for this run.");
        return Unsavable(OpenInMemory());
    }
    auto impl = std::make_unique<Impl>();
    Attempt attempt = impl->ConnectFile(file);
    if (attempt.outcome == Outcome::Foreign) {
        Log::Error("The progress file '" + file + "' is not the game's (" + attempt.why +
                   "); it is left as it is, and progress is kept in memory for this run.");
        return Unsavable(OpenInMemory());
    }
    if (attempt.outcome == Outcome::Damaged) {
        std::string error;
        std::string aside = MoveAside(file, error);
        if (aside.empty()) {
            Log::Error("The progress file '" + file + "' is damaged (" + attempt.why + ") and cannot be moved aside (" +
                       error + "); progress is kept in memory for this run.");
            return Unsavable(OpenInMemory());
        }
        Log::Error("The progress file '" + file + "' is damaged (" + attempt.why + "); it was moved to '" + aside +
                   "' and the game starts with default progress.");
        attempt = impl->ConnectFile(file);
    }
    if (attempt.outcome != Outcome::Ok) {
        Log::Error("Cannot write the progress file '" + file + "' (" + attempt.why +
                   "); progress is kept in memory and saved as soon as the file can be written.");
        impl = std::make_unique<Impl>();
        impl->path = file;
        impl->unsavable = true;
        // Not for a file that could not be moved aside: it is still damaged.
        impl->reopen = attempt.outcome == Outcome::Unwritable;
        impl->SeedMemoryFromFile(file);
    }
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

PrefStore& PrefStore::Current() {
    if (g_current) return *g_current;
    static std::unique_ptr<PrefStore> processStore = OpenInMemory();
    return *processStore;
}

// ---- Values ----

int PrefStore::GetInt(std::string_view key, int defaultValue) {
    int value = defaultValue;
    m_impl->Lookup(key, ValueType::Int, [&](sqlite3_stmt* st) {
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return false;
        const sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        value = static_cast<int>(v);
        return true;
    });
    return value;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) {
    float value = defaultValue;
    m_impl->Lookup(key, ValueType::Float, [&](sqlite3_stmt* st) {
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return false;
        const sqlite3_int64 bits = sqlite3_column_int64(st, 1);
        if (bits < 0 || bits > std::numeric_limits<uint32_t>::max()) return false;
        value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        return true;
    });
    return value;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::string value(defaultValue);
    m_impl->Lookup(key, ValueType::String, [&](sqlite3_stmt* st) {
        if (sqlite3_column_type(st, 1) != SQLITE_TEXT) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        value.assign(text, static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        return true;
    });
    return value;
}

bool PrefStore::HasKey(std::string_view key) { return m_impl->Has(key); }

bool PrefStore::SavesFailing() const { return m_impl->unsaved != nullptr || m_impl->unsavable; }

bool PrefStore::RetrySaving() { return m_impl->Flush(); }

void PrefStore::SetSaveWatcher(std::function<void(bool saved)> watcher) { m_impl->saveWatcher = std::move(watcher); }

void PrefStore::SetInt(std::string_view key, int value) {
    m_impl->Write(key, ValueType::Int, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 3, value); });
}

void PrefStore::SetFloat(std::string_view key, float value) {
    const auto bits = static_cast<sqlite3_int64>(std::bit_cast<uint32_t>(value));
    m_impl->Write(key, ValueType::Float, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 3, bits); });
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    m_impl->Write(key, ValueType::String, [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

void PrefStore::SetWriteWatcher(std::function<void(std::string_view key)> watcher) {
    m_impl->watcher = std::move(watcher);
}

bool PrefStore::IsPersistent() const { return m_impl->persistent; }

const std::string& PrefStore::FilePath() const {
    static const std::string none;
    return m_impl->persistent ? m_impl->path : none;
}

bool PrefStore::CheckIntegrity(std::string* report) {
    int rc = SQLITE_OK;
    auto rows = Query(m_impl->db, "PRAGMA integrity_check", rc);
    const bool ok = rc == SQLITE_OK && rows.size() == 1 && rows[0] == "ok";
    if (report) {
        report->clear();
        if (rc != SQLITE_OK) *report = Describe(m_impl->db, rc);
        for (auto& r : rows) *report += r + "\n";
    }
    return ok;
}

// ---- Current store ----

ScopedPrefStore::ScopedPrefStore() : ScopedPrefStore(PrefStore::OpenInMemory()) {}

ScopedPrefStore::ScopedPrefStore(std::unique_ptr<PrefStore> store) : m_store(std::move(store)), m_previous(g_current) {
    g_current = m_store.get();
}

ScopedPrefStore::~ScopedPrefStore() { g_current = m_previous; }

} // namespace engine
