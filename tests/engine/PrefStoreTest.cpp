/*
 * Drives a preference store against real SQLite files in a temporary folder and checks what
 * survives reopening, damage, refused writes, links and foreign databases. Nearly every test
 * follows one path: prepare the folder, open a store, set and read values, then open the folder
 * again to see what reached the disk. The log is static state that the checks count entries in, so
 * it is cleared before each test and again wherever preparation might add to it. Checks that lower
 * process limits or give up root run in a forked child, which sends its findings back as text
 * through a pipe.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/PrefStore.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PrefStore;

namespace {

// Binary mode keeps the bytes as they are, so two files can be compared exactly. A file that
// cannot be opened reads as an empty string rather than failing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream is closed on return, so a store opened next sees all the
// bytes.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file directly, as a hand edit or another program would.
void RawSql(const fs::path& file, const std::string& sql) {
    // sqlite3_open creates the file when it is absent, which the foreign database cases rely on. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // The error text stays null on success, hence the guard before it is streamed; sqlite3_free
    // accepts null as well.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Finds the main files that were moved aside. A log or shared-memory file moved along with one
// carries the same prefix and is filtered out, so the size of the result is the number of damaged
// databases. Directory order is unspecified, so callers must not rely on which copy comes first.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(std::string(PrefStore::kFileName) + ".damaged-") &&
            !e.path().string().ends_with("-wal") && !e.path().string().ends_with("-shm"))
            found.push_back(e.path());
    return found;
}

// Each test gets a new fixture and so its own folder. The order of the members matters: file is
// built from dir, which must be initialized first.
struct Store : ::testing::Test {
    TempDir dir;
    fs::path file = dir.Path() / PrefStore::kFileName;
    void SetUp() override { Log::Clear(); }

    // A healthy store with enough values to span several pages, closed cleanly.
    void MakeFullStore() {
        // 400 values of 40 characters are 16000 bytes of text alone. The letter follows the index:
        // key1 and key27 both hold forty 'b'. The store closes on return, so the callers can edit
        // the file with no connection open.
        auto store = PrefStore::Open(dir.Str());
        for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
    }
};

// Floats are compared by their bits because == would call 0.f and -0.f equal and a NaN different
// from itself.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Runs check in a child process (for what a test must not do to itself) and
// returns what it reported; empty means every check held.
std::string InChild(const std::function<void(std::string&)>& check) {
    // The pipe is the only way back: after the fork the child works on its own copy of memory, so
    // what check changes in captured variables is not seen by the parent.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        // The fork copied the parent's log entries too; without this the child's counts and
        // searches would include them.
        Log::Clear();
        std::string report;
        check(report);
        // An empty report writes zero bytes, which is no error. _exit then ends the child on the
        // spot, so it neither returns into the rest of the test nor runs the exit handlers
        // inherited from the parent.
        if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    // While the parent holds a write end itself, the read loop below would never see the end of
    // the pipe.
    close(fds[1]);
    std::string report;
    char buf[512];
    // Reading comes before waitpid: a child with a report larger than the pipe's buffer would
    // block in write while the parent waited for it to exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed may have written nothing, and an empty report means success, so its
    // exit status has to be turned into text as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "child failed;";
    return report;
}

} // namespace

TEST_F(Store, ValuesComeBackExactlyAfterReopening) {
    // Values that a conversion through text, or a comparison by value, could change unnoticed: the
    // sign of zero, the extremes, the smallest denormal, the infinities, and NaNs that differ only
    // in their bits.
    const float floats[] = {0.f,
                            -0.f,
                            1.1f,
                            -3.75e-12f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0xffc12345u), // NaN with sign and payload
                            std::bit_cast<float>(0x7f800001u)};
    const int ints[] = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // The length 10 is 3 + 1 + 6 characters; without it the string would end at the nul. "123" and
    // "1.5" look like numbers but have to come back as the same text.
    const std::string strings[] = {"", "plain", "123", "1.5", std::string("nul\0inside", 10), "héllo 日本語",
                                   std::string(100000, 'x'), "'); DROP TABLE prefs; --"};
    {
        auto store = PrefStore::Open(dir.Str());
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->FilePath(), file.string());
        for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(strings); ++i) store->SetString("s" + std::to_string(i), strings[i]);
        store->SetInt("'; DELETE FROM prefs; --", 5); // keys are bound, never spliced into SQL
    }
    auto store = PrefStore::Open(dir.Str());
    // The defaults 9 and "?" occur nowhere in the lists above, so a key that was lost cannot pass
    // as one that was stored.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Bits(store->GetFloat("f" + std::to_string(i), 9.f)), Bits(floats[i])) << i;
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 9), ints[i]) << i;
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store->GetString("s" + std::to_string(i), "?"), strings[i]) << i;
    EXPECT_EQ(store->GetInt("'; DELETE FROM prefs; --"), 5);
    EXPECT_TRUE(store->CheckIntegrity());
    // Covers both openings and every access in between: odd but valid values must not cause a
    // single log entry.
    EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(Store, MissingKeysGiveTheDefaultAndASetReplacesTheType) {
    auto store = PrefStore::Open(dir.Str());
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_EQ(store->GetInt("k", 7), 7);
    EXPECT_TRUE(std::isnan(store->GetFloat("k", NAN)));
    EXPECT_EQ(store->GetString("k", "d"), "d");
    store->SetInt("k", 1);
    store->SetString("k", "now a string");
    EXPECT_EQ(store->GetString("k"), "now a string");
    // The mismatch is read twice on purpose: both reads give the default 7, yet the warning below
    // may count only once.
    EXPECT_EQ(store->GetInt("k", 7), 7);
    EXPECT_EQ(store->GetInt("k", 7), 7);
    EXPECT_EQ(Log::Count(LogLevel::Warning, "Preference 'k' holds a string, not an int; the default is used."), 1u);
}

TEST_F(Store, HandEditedRowsOfTheWrongShapeReadAsTheDefault) {
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // the SQL runs on it.
    PrefStore::Open(dir.Str()); // creates the table
    // Each row breaks one rule. The second column is the type: 0 for int, 1 for float, 2 for
    // string. 1099511627776 is 2 to the 40th and does not fit an int, -5 cannot be the unsigned
    // 32-bit pattern of a float, and 9 is no known type.
    RawSql(file, "INSERT INTO prefs VALUES ('textAsInt', 0, 'seven'), ('hugeInt', 0, 1099511627776),"
                 "('negativeBits', 1, -5), ('unknownType', 9, 1), ('blobString', 2, x'00ff'),"
                 "('nullInt', 0, NULL), ('realInt', 0, 2.5)");
    auto store = PrefStore::Open(dir.Str());
    EXPECT_EQ(store->GetInt("textAsInt", -1), -1);
    EXPECT_EQ(store->GetInt("hugeInt", -1), -1);
    EXPECT_EQ(store->GetFloat("negativeBits", -1.f), -1.f);
    EXPECT_EQ(store->GetInt("unknownType", -1), -1);
    EXPECT_EQ(store->GetString("blobString", "d"), "d");
    EXPECT_EQ(store->GetInt("nullInt", -1), -1);
    EXPECT_EQ(store->GetInt("realInt", -1), -1);
    // Seven bad rows, each read once, give seven entries; a row that fell back to the default
    // silently would make the count smaller.
    EXPECT_EQ(Log::Entries().size(), 7u);
    EXPECT_TRUE(Log::Contains("Preference 'unknownType' holds a value of unknown type, not an int"));
}

TEST_F(Store, DamagedFilesAreMovedAsideKeptAndReplacedWithDefaults) {
    struct Case {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"not a database", [&] { WriteAll(file, std::string(3000, '\x5a')); }},
        {"truncated to half",
         [&] {
             MakeFullStore();
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"truncated inside the header",
         [&] {
             MakeFullStore();
             // An SQLite header takes 100 bytes, so 60 cut it off before its end.
             fs::resize_file(file, 60);
         }},
        {"fails the integrity check",
         [&] {
             MakeFullStore();
             std::string bytes = ReadAll(file);
             // The count is a four-byte big-endian number at offsets 36 to 39, so setting the last
             // byte claims five free pages. The stored rows are untouched, which leaves the damage
             // to be found by an integrity check rather than by a failing read.
             bytes[39] = 5; // freelist page count in the header, with no freelist
             WriteAll(file, bytes);
         }},
        {"a foreign database under our name", [&] { RawSql(file, "CREATE TABLE prefs (name TEXT, data BLOB)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder; a copy left by the previous case would be counted as this
        // one's.
        for (auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
        Log::Clear();
        c.damage();
        // Must be read after the damage and before the store is opened, since opening moves the
        // file away.
        const std::string original = ReadAll(file);

        auto store = PrefStore::Open(dir.Str());
        ASSERT_TRUE(store->IsPersistent());
        // Where the case began with a full store, key1 held forty 'b'; the default shows that
        // nothing of the old file was carried over.
        EXPECT_EQ(store->GetString("key1", "default"), "default");
        auto copies = DamagedCopies(dir.Path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(ReadAll(copies[0]) == original); // kept for the player, byte for byte
        // One error has to do for the whole event, and it names both the file that was damaged and
        // the place where its copy now lies.
        ASSERT_EQ(Log::Entries().size(), 1u);
        const auto entry = Log::Entries()[0];
        EXPECT_EQ(entry.level, LogLevel::Error);
        EXPECT_NE(entry.message.find("'" + file.string() + "'"), std::string::npos) << entry.message;
        EXPECT_NE(entry.message.find("'" + copies[0].string() + "'"), std::string::npos) << entry.message;

        // The new file is a working store that keeps what is set.
        store->SetInt("Level", 4);
        // Closes the store so that the next line reads from disk. The entry count afterwards shows
        // that the replacement is not taken for damaged in its turn.
        store.reset();
        EXPECT_EQ(PrefStore::Open(dir.Str())->GetInt("Level"), 4);
        EXPECT_EQ(Log::Entries().size(), 1u);
    }
}

// Both files are damaged under the same name, so the second move must choose another name than the
// first. The contents are only compared with each other, because the order of the copies is not
// fixed.
TEST_F(Store, ASecondDamagedFileDoesNotReplaceTheFirstCopy) {
    WriteAll(file, "first damaged file, long enough to be read as a header........................................");
    PrefStore::Open(dir.Str()).reset();
    WriteAll(file, "second damaged file, long enough to be read as a header.......................................");
    PrefStore::Open(dir.Str()).reset();
    auto copies = DamagedCopies(dir.Path());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(ReadAll(copies[0]) != ReadAll(copies[1]));
}

TEST_F(Store, TheLogOfADamagedFileGoesWithItAndIsNotReplayedIntoTheNewOne) {
    MakeFullStore();
    std::string bytes = ReadAll(file);
    bytes[39] = 5; // damage the header, which the log below does not hold
    WriteAll(file, bytes);
    const fs::path wal = file.string() + "-wal";
    {
        // Another run changed a value and was killed before its log was folded in.
        sqlite3* db = nullptr;
        // The file is still in write-ahead mode from the store, so the update below goes to the
        // "-wal" file first.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 'changed' WHERE key = 'key1'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The log has to be copied while the connection is open: closing the last connection folds
        // the log into the database and deletes it.
        fs::copy_file(wal, dir.Path() / "saved-wal");
        sqlite3_close(db);
    }
    // Puts the log back beside the database, as a killed process would have left it.
    fs::copy_file(dir.Path() / "saved-wal", wal, fs::copy_options::overwrite_existing);
    const std::string log = ReadAll(wal);

    auto store = PrefStore::Open(dir.Str());
    ASSERT_TRUE(store->IsPersistent());
    // Neither the forty 'b' of the old file nor 'changed' from its log may show up in the new one.
    EXPECT_EQ(store->GetString("key1", "default"), "default");
    EXPECT_TRUE(store->CheckIntegrity());
    auto copies = DamagedCopies(dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadAll(copies[0].string() + "-wal") == log);
}

TEST_F(Store, ADataDirectoryThatCannotBeCreatedKeepsProgressInMemory) {
    // A regular file stands where a parent folder would be needed, so creating the directory fails
    // even for root.
    WriteAll(dir.Path() / "a-file", "x");
    const std::string wanted = (dir.Path() / "a-file" / "drawfix").string();
    const std::string resolved = engine::ResolveDataDirectory(wanted);
    EXPECT_EQ(resolved, "");
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
    EXPECT_TRUE(Log::Contains("'" + wanted + "'"));

    // The result of the failed resolution goes straight into Open, which must still return a store
    // that works for the run, NaN values included.
    auto store = PrefStore::Open(resolved);
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("Coins", 12);
    store->SetFloat("ChallengeBestTime0", NAN);
    EXPECT_EQ(store->GetInt("Coins"), 12);
    EXPECT_TRUE(std::isnan(store->GetFloat("ChallengeBestTime0")));
}

// Root may write anywhere, so the check runs in a child that gives up its rights.
TEST_F(Store, ADataDirectoryThatCannotBeWrittenKeepsProgressInMemoryFromWhatItHolds) {
    // The store closes at the end of the statement, before the folder loses its write permission
    // below.
    PrefStore::Open(dir.Str())->SetInt("Level", 23); // progress from an earlier run
    // Others keep read and execute rights because the child may run under another user id and
    // still has to enter the folder and read the file.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string problems = InChild([&](std::string& report) {
        // The group goes first: once the user id is dropped, the process no longer has the right
        // to change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) report += "cannot drop root;";
        auto store = PrefStore::Open(dir.Str());
        if (store->IsPersistent()) report += "persistent;";
        if (!store->SavesFailing()) report += "the player is not told;";
        if (store->GetInt("Level", -1) != 23) report += "earlier progress lost;";
        store->SetInt("Level", 24);
        if (store->GetInt("Level", -1) != 24) report += "not kept in memory;";
        if (!Log::Contains("Cannot write the progress file '" + file.string() + "'")) report += "no error naming the file;";
    });
    // Restored before any check, since the reopening below needs a folder it can write to.
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(problems, "");
    // 23 and not 24: the value set in the child lived in its memory only.
    EXPECT_EQ(PrefStore::Open(dir.Str())->GetInt("Level"), 23); // the file was never touched
}

// A data folder that cannot be written at the start (no write permission, a full
// disk) is tried again at every set, as after a failed write: once it can be
// written, everything of the run is saved there and the player's warning goes.
TEST_F(Store, ADataFolderUnwritableAtTheStartIsSavedToOnceItCanBeWritten) {
    // block makes the folder unwritable and lift undoes it. Both run inside the child, and a step
    // that fails is added to its report, so a case that was never really blocked does not pass
    // unnoticed.
    struct Case {
        const char* name;
        bool earlierProgress;
        std::function<void(std::string&)> block, lift;
    };
    // Taken once before a limit is lowered. Only the soft limit is changed later, so a child
    // without root rights may raise it again up to the hard one.
    const rlimit unlimited = [] {
        rlimit l{};
        getrlimit(RLIMIT_FSIZE, &l);
        return l;
    }();
    const auto folderMode = [&](fs::perms perms, std::string& report) {
        // The overload with an error code is used so that a failure ends up in the report instead
        // of being thrown inside the child.
        std::error_code ec;
        fs::permissions(dir.Path(), perms, ec);
        if (ec) report += "cannot change the folder;";
    };
    const Case cases[] = {
        {"a folder without write permission", true,
         [&](std::string& r) { folderMode(fs::perms::owner_read | fs::perms::owner_exec, r); },
         [&](std::string& r) { folderMode(fs::perms::owner_all, r); }},
        {"a full disk", false,
         [&](std::string& r) {
             // Growing a file past the limit raises SIGXFSZ, which kills the process by default.
             // With the signal ignored the write fails with an error instead, as it would on a
             // full disk.
             signal(SIGXFSZ, SIG_IGN);
             rlimit none = unlimited;
             none.rlim_cur = 0;
             if (setrlimit(RLIMIT_FSIZE, &none) != 0) r += "no limit;";
         },
         [&](std::string& r) {
             if (setrlimit(RLIMIT_FSIZE, &unlimited) != 0) r += "no lift;";
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        if (c.earlierProgress) PrefStore::Open(dir.Str())->SetInt("Level", 23);
        const std::string problems = InChild([&](std::string& report) {
            // Root may write anywhere: the folder and the file become another user's.
            if (geteuid() == 0) {
                // Done while still root and before the block. As the new owner the child can later
                // change the folder's mode back itself. In the case without earlier progress there
                // is no file yet, hence the test for existence.
                for (const auto& p : {dir.Path(), file})
                    if (fs::exists(p) && chown(p.c_str(), 65534, 65534) != 0) report += "cannot hand over;";
                if (setgid(65534) != 0 || setuid(65534) != 0) report += "cannot drop root;";
            }
            // The block comes before Open, so it is the opening itself that meets the obstacle,
            // not a later write.
            c.block(report);
            auto store = PrefStore::Open(dir.Str());
            std::vector<bool> told;
            // Installed after the opening, so told records only changes from here on: a single
            // true when saving works again, with no false before it.
            store->SetSaveWatcher([&](bool saved) { told.push_back(saved); });
            if (store->IsPersistent()) report += "opened for writing;";
            if (!store->SavesFailing()) report += "the player is not told;";
            if (c.earlierProgress && store->GetInt("Level") != 23) report += "earlier progress lost;";
            store->SetInt("Coins", 40);
            if (!store->SavesFailing()) report += "the warning went while blocked;";
            if (store->GetInt("Coins") != 40) report += "not kept in memory;";
            if (store->RetrySaving()) report += "saved while blocked;";
            c.lift(report);
            // This set alone has to trigger the new attempt. It must also carry along Coins, which
            // was refused earlier and is 40 in memory at this point.
            store->SetInt("Level", 24);
            if (store->SavesFailing()) report += "still unsaved;";
            if (!store->IsPersistent()) report += "not written to the file;";
            if (told != std::vector<bool>{true}) report += "the player is not told it is saved;";
            if (!Log::Contains("Progress is saved to '" + file.string() + "' again.")) report += "no word of it;";
            store->SetInt("Coins", 41); // written straight to the file from here on
            store.release(); // killed, as it were: only what reached the disk counts
        });
        EXPECT_EQ(problems, "") << c.name;
        // The child never closed its store, so 24 and 41 can only come from what it had written to
        // disk.
        auto store = PrefStore::Open(dir.Str());
        EXPECT_EQ(store->GetInt("Level"), 24) << c.name;
        EXPECT_EQ(store->GetInt("Coins"), 41) << c.name;
        EXPECT_TRUE(store->CheckIntegrity()) << c.name;
    }
}

// A disk that is full for a while: the set it refuses is retried, kept and read
// back, the player is told once, and the next set after space was freed writes
// everything kept; nothing is held in memory for the rest of the run.
TEST_F(Store, AWriteThatFailsOnDiskIsKeptToldAndSavedWhenTheDiskRecovers) {
    const std::string problems = InChild([&](std::string& report) {
        auto store = PrefStore::Open(dir.Str());
        std::vector<bool> told;
        store->SetSaveWatcher([&](bool saved) { told.push_back(saved); });
        store->SetInt("Level", 5);
        store->SetFloat("ChallengeBestTime0", 31.5f);
        // The disk fills up: no file may grow any more.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit unlimited = limit;
        // The limit is the present size of the log, which exists because the store is open. What
        // is already there stays readable, but the log can no longer grow.
        limit.rlim_cur = static_cast<rlim_t>(fs::file_size(file.string() + "-wal"));
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) report += "no limit;";
        // 200000 characters need far more room than the log has left, so this write is bound to
        // fail.
        store->SetString("Name", std::string(200000, 'n'));
        if (!store->SavesFailing()) report += "the failure went unnoticed;";
        if (store->GetString("Name").size() != 200000) report += "failed value lost;";
        if (store->GetInt("Level") != 5 || store->GetFloat("ChallengeBestTime0") != 31.5f) report += "earlier values lost;";
        store->SetInt("Level", 6);
        if (store->GetInt("Level") != 6) report += "later value lost;";
        if (!Log::Contains("Cannot save progress to '" + file.string() + "'")) report += "no error naming the file;";
        // Two sets have failed by now, Name and Level, yet the log may hold one entry for the
        // whole outage.
        if (Log::Entries().size() != 1) report += "logged more than once;";
        if (store->RetrySaving()) report += "saved on a full disk;";
        // Space is freed: the next set writes everything kept.
        if (setrlimit(RLIMIT_FSIZE, &unlimited) != 0) report += "no lift;";
        store->SetInt("Coins", 3);
        if (store->SavesFailing()) report += "still unsaved;";
        // One false for the start of the outage and one true for its end, however many sets failed
        // in between.
        if (told != std::vector<bool>{false, true}) report += "the player was not told both;";
        if (!Log::Contains("Progress is saved to '" + file.string() + "' again.")) report += "no word of recovery;";
        store.release(); // killed, as it were: only what reached the disk counts
    });
    EXPECT_EQ(problems, "");
    auto store = PrefStore::Open(dir.Str());
    // Level was set during the outage and Name was the write that failed; both must have reached
    // the disk together with Coins.
    EXPECT_EQ(store->GetInt("Level"), 6);
    EXPECT_EQ(store->GetString("Name").size(), 200000u);
    EXPECT_EQ(store->GetInt("Coins"), 3);
    EXPECT_TRUE(store->CheckIntegrity());
}

// A read-only data folder after an unclean exit: the newest values are still in
// the write-ahead log, which reading the file alone would skip.
TEST_F(Store, AReadOnlyDataFolderAfterAnUncleanExitReadsTheWriteAheadLogToo) {
    // Level 20 is in the database file itself once this store has closed; the newer values below
    // stay in the log only.
    PrefStore::Open(dir.Str())->SetInt("Level", 20);
    EXPECT_EQ(InChild([&](std::string&) {
                  // Releasing the pointer skips the destructor, and InChild ends the process with
                  // _exit, so no orderly close folds the log into the file.
                  auto* store = PrefStore::Open(dir.Str()).release(); // never closed
                  store->SetInt("Level", 55);
                  store->SetInt("Coins", 70);
              }),
              "");
    // If the log were empty the rest would prove nothing, because the values would already be in
    // the main file.
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string problems = InChild([&](std::string& report) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) report += "cannot drop root;";
        auto store = PrefStore::Open(dir.Str());
        // A result of 20 would mean that the log was skipped, -1 that nothing could be read; the
        // report carries the number to tell them apart.
        if (store->GetInt("Level", -1) != 55) report += "level " + std::to_string(store->GetInt("Level", -1)) + ";";
        if (store->GetInt("Coins", -1) != 70) report += "coins lost;";
    });
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(problems, "");
}

// Nothing outside the data folder is written, created or adopted through the
// progress file's name: a link in its place or a foreign database stays as it is.
TEST_F(Store, ALinkOrAForeignDatabaseInThePlaceOfTheFileIsLeftAlone) {
    TempDir elsewhere;
    const fs::path target = elsewhere.Path() / "target.db";
    // plant prepares the obstacle before the store is opened; check looks afterwards at what must
    // not have changed.
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::function<void(std::string&)> check;
    };
    const Case cases[] = {
        {"a link to an empty file",
         [&] {
             WriteAll(target, "");
             fs::create_symlink(target, file);
         },
         [&](std::string& r) {
             // The target starts with zero bytes, so a write through the link shows in its size.
             if (fs::file_size(target) != 0) r += "written through;";
         }},
        {"a dangling link",
         [&] { fs::create_symlink(elsewhere.Path() / "none.db", file); },
         [&](std::string& r) {
             // Opening a dangling link with the right to create would make the target file, so its
             // mere existence is the failure.
             if (fs::exists(elsewhere.Path() / "none.db")) r += "created elsewhere;";
         }},
        {"a link to a progress file elsewhere",
         [&] {
             PrefStore::Open(elsewhere.Str())->SetInt("Level", 4);
             fs::create_symlink(elsewhere.Path() / PrefStore::kFileName, file);
         },
         [&](std::string& r) {
             // The run sets Level to 9 under the link's name, so a 4 here shows that the set did
             // not reach the other file.
             if (PrefStore::Open(elsewhere.Str())->GetInt("Level") != 4) r += "modified elsewhere;";
         }},
        {"a link in the place of the log",
         [&] {
             WriteAll(target, "");
             // Only the log's name is a link; the database itself does not exist yet. A store that
             // checked just the main file would write its log into the target.
             fs::create_symlink(target, file.string() + "-wal");
         },
         [&](std::string& r) {
             if (fs::file_size(target) != 0) r += "log written through;";
         }},
        {"another program's database",
         [&] { RawSql(file, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1, 'x');"); },
         [&](std::string& r) {
             int rc = 0;
             sqlite3* db = nullptr;
             // Opened read-only so that looking cannot alter the file. The count of schema entries
             // named prefs must be 0, meaning that no table was added to the foreign database.
             sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
             sqlite3_stmt* st = nullptr;
             rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", -1, &st, nullptr);
             if (rc != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != 0)
                 r += "adopted;";
             sqlite3_finalize(st);
             sqlite3_close_v2(db);
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        fs::remove_all(elsewhere.Path());
        fs::create_directories(elsewhere.Path());
        c.plant();
        // Planting can open stores and log on its own, so the log is cleared only after it.
        Log::Clear();
        std::string report;
        {
            auto store = PrefStore::Open(dir.Str());
            store->SetInt("Level", 9);
            if (store->GetInt("Level") != 9) report += "not kept for the run;";
            if (store->IsPersistent()) report += "written;";
            if (!store->SavesFailing()) report += "the player is not told;";
        }
        // Runs after the block above has destroyed the store, so a write made while closing would
        // be noticed too.
        c.check(report);
        if (!Log::Contains("progress is kept in memory for this run")) report += "nothing said;";
        EXPECT_EQ(report, "") << c.name;
    }
}

TEST_F(Store, ScopedStoresNestAndRestoreTheCurrentOne) {
    // Remembered before any scope exists, to compare by address at the end.
    PrefStore& process = PrefStore::Current();
    {
        engine::ScopedPrefStore outer;
        EXPECT_EQ(&PrefStore::Current(), &outer.Store());
        PrefStore::Current().SetInt("x", 1);
        {
            engine::ScopedPrefStore inner(PrefStore::Open(dir.Str()));
            EXPECT_EQ(&PrefStore::Current(), &inner.Store());
            // The inner store is a separate one: x was set in the outer store and must not shine
            // through.
            EXPECT_FALSE(PrefStore::Current().HasKey("x"));
        }
        // Leaving the inner scope brings back the same outer store with its value, not a new one.
        EXPECT_EQ(PrefStore::Current().GetInt("x"), 1);
    }
    EXPECT_EQ(&PrefStore::Current(), &process);
}
