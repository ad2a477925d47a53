// Files the game writes and reads by name: a link planted under the atomic
// writer's temporary name is not written through, and only regular files are
// read (a FIFO or a device would hold the start forever).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Assets.h"
#include "tests/engine/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(FileSafety, TheAtomicWriterNeverWritesThroughALinkUnderItsTemporaryName) {
    TempDir dir, elsewhere;
    const fs::path victim = elsewhere.Path() / "victim.txt";
    std::ofstream(victim) << "mine";
    const fs::path target = dir.Path() / "tallo_player.json";
    const std::string tmp = target.string() + ".tmp" + std::to_string(::getpid());
    for (bool dangling : {false, true}) {
        fs::remove(tmp);
        fs::create_symlink(dangling ? elsewhere.Path() / "new.txt" : victim, tmp);
        ASSERT_TRUE(engine::WriteFileAtomic(target.string(), "record", true)) << dangling;
        EXPECT_EQ(ReadAll(target), "record");
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadAll(victim), "mine") << dangling;
        EXPECT_FALSE(fs::exists(elsewhere.Path() / "new.txt")) << dangling;
    }
}

TEST(FileSafety, OnlyRegularFilesAreRead) {
    TempDir dir;
    const fs::path fifo = dir.Path() / "switches.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir.Path() / "folder");
    // In a child with an alarm: a read that waits for a writer would hang the test run.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        const bool refused = !engine::ReadFile(fifo.string()) && !engine::ReadFile((dir.Path() / "folder").string()) &&
                             !engine::ReadFile("/dev/zero") && !engine::ReadFile((dir.Path() / "none").string());
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::ofstream(dir.Path() / "plain.json") << "{}";
    EXPECT_EQ(engine::ReadFile((dir.Path() / "plain.json").string()), std::optional<std::string>("{}"));
}
