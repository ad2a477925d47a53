// The web address opener: only http and https addresses, handed to the opener as
// one argument, with no shell between that could run what an address carries.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <vector>

#include "engine/Engine.h"
#include "tests/engine/TempDir.h"

namespace {

struct LinkOpener : ::testing::Test {
    TempDir dir;
    std::filesystem::path seen;
    void SetUp() override {
        seen = dir.Path() / "seen.txt";
        // Records how many arguments it was given and each of them on its own line.
        const auto opener = dir.Path() / "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" +
                                     seen.string() + ".tmp'\nmv '" + seen.string() + ".tmp' '" +
                                     seen.string() + "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        ::setenv("DRAWFIX_URL_OPENER", opener.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("DRAWFIX_URL_OPENER"); }

    // What the opener recorded, once it has run (empty if it never did).
    std::string Seen() {
        for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(seen);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(LinkOpener, WebAddressesReachTheOpenerWholeAndNothingRunsWhatTheyCarry) {
    const auto marker = dir.Path() / "ran";
    for (const std::string& url : std::vector<std::string>{
             "https://example.invalid/rate?app=1&x=2", "http://127.0.0.1/$(touch${IFS}" + marker.string() + ")",
             "https://x.invalid/;touch${IFS}" + marker.string() + ";`touch${IFS}" + marker.string() + "`|"}) {
        std::filesystem::remove(seen);
        engine::Platform platform;
        ASSERT_TRUE(platform.OpenUrl(url)) << url;
        EXPECT_EQ(Seen(), "1\n" + url + "\n");
        EXPECT_FALSE(std::filesystem::exists(marker)) << url;
    }
}

TEST_F(LinkOpener, EndedOpenersAreCollectedAndNoneIsLeftAZombie) {
    engine::Platform platform;
    for (int i = 0; i < 3; ++i) {
        std::filesystem::remove(seen);
        ASSERT_TRUE(platform.OpenUrl("https://example.invalid/" + std::to_string(i)));
        ASSERT_FALSE(Seen().empty());
    }
    for (int i = 0; i < 500 && platform.RunningOpeners() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(platform.RunningOpeners(), 0u);
    // No child of this process is left, ended or not.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(LinkOpener, AnyOtherAddressIsRefusedWithoutStartingTheOpener) {
    for (const std::string& url : std::vector<std::string>{
             "javascript:alert(1)", "file:///etc/passwd", "ftp://example.invalid/", "-https://x",
             " https://x.invalid", "https://x.invalid/\n--help", "https://x.invalid/ a",
             "mailto:someone@example.invalid", "", "https://" + std::string(3000, 'a')}) {
        engine::Platform platform;
        EXPECT_FALSE(platform.OpenUrl(url)) << url;
    }
    EXPECT_FALSE(std::filesystem::exists(seen));
}

} // namespace
