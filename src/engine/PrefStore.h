#pragma once
// The key-value preference store: int, float and string values by key, in an
// SQLite file in the data directory. Every set is committed before it returns,
// so an acknowledged value survives the process being killed right after.
// Reads go to the database each time; there is no cache to go stale.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PrefStore {
public:
    static constexpr const char* kFileName = "progress.sqlite3";

    // Opens the store file in dir. A damaged file is moved aside and a new one
    // started; with an empty dir, or a file that cannot be written, the store
    // lives in memory for this run. Never fails.
    static std::unique_ptr<PrefStore> Open(const std::string& dir);
    static std::unique_ptr<PrefStore> OpenInMemory();
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // The store the game uses: the one made current (ScopedPrefStore), else one
    // in memory shared by the whole process.
    static PrefStore& Current();

    // A value of another type under the key reads as the default (logged once per key).
    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value); // bit-exact, NaN included
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    // Called after every set with its key: a check can follow each commit as a
    // process killed right after it would find the store.
    void SetWriteWatcher(std::function<void(std::string_view key)> watcher);

    // True while sets the disk refused are kept in memory only (each later set,
    // and RetrySaving, writes them again), and for the whole run when the file
    // could not be opened for writing; the player is to be told.
    bool SavesFailing() const;
    // Writes the kept sets now; true when nothing is left unsaved.
    bool RetrySaving();
    // Called with false when saving starts failing and with true when it works again.
    void SetSaveWatcher(std::function<void(bool saved)> watcher);

    // False when the values live in memory only.
    bool IsPersistent() const;
    // The database file; empty in memory.
    const std::string& FilePath() const;
    // SQLite's full integrity check; the problems found go to report.
    bool CheckIntegrity(std::string* report = nullptr);

    struct Impl;

private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    static std::unique_ptr<PrefStore> Unsavable(std::unique_ptr<PrefStore> store);
    std::unique_ptr<Impl> m_impl;
};

// Makes a store current for a scope (the executable's run, a test) and puts the
// previous one back afterwards. Without an argument, a fresh store in memory.
class ScopedPrefStore {
public:
    ScopedPrefStore();
    explicit ScopedPrefStore(std::unique_ptr<PrefStore> store);
    ~ScopedPrefStore();
    ScopedPrefStore(const ScopedPrefStore&) = delete;
    ScopedPrefStore& operator=(const ScopedPrefStore&) = delete;
    PrefStore& Store() { return *m_store; }
    PrefStore* operator->() { return m_store.get(); }

private:
    std::unique_ptr<PrefStore> m_store;
    PrefStore* m_previous;
};

} // namespace engine
