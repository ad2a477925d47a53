/*
 * Checks that a PingStarted event is answered by one PingResolved or PingFailed, and tries the
 * IcmpEcho request on its own. An echo takes real time while the engine runs on virtual frames, so
 * the tests alternate a frame step with a millisecond of sleep until an answer is counted. Pings
 * are pointed at loopback, through the manager's field or an environment variable. The offline
 * case starts this binary again in a separate network namespace and judges it by its exit status.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/ConfigStore.h"
#include "game/publisher/ConnectionManager.h"
#include "game/publisher/IcmpEcho.h"
#include "tests/game/GameWorld.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every test of this binary that loads the authored connection check pings loopback.
const bool kLoopbackOnly = [] { return ::setenv("DRAWFIX_PING_ADDRESS", "127.0.0.1", 0) == 0; }();

// Only loopback is ever pinged by tests.
struct ConnectionCheck : ::testing::Test, GameWorld, engine::Trackable {
    ConnectionManager& manager = *installer.m_connectionManager;
    int resolved = 0, failed = 0;

    void SetUp() override {
        manager.Ping_Address = "127.0.0.1";
        manager.Init();
        events.PingResolved.Subscribe(*this, [this] { ++resolved; });
        events.PingFailed.Subscribe(*this, [this] { ++failed; });
    }
    // Steps frames in real time until an answer comes or the time is up; the real time it took.
    Clock::duration RunUntilAnswered(Clock::duration limit) {
        auto begin = Clock::now();
        // The counters are not reset here, so a second call in the same test would return at once.
        while (resolved + failed == 0 && Clock::now() - begin < limit) {
            engine.StepVirtual();
            std::this_thread::sleep_for(1ms);
        }
        return Clock::now() - begin;
    }
    // Unlike RunUntilAnswered this does not stop at an answer, so a late second one would still be
    // counted.
    void RunRealTime(Clock::duration span) {
        for (auto end = Clock::now() + span; Clock::now() < end;) {
            engine.StepVirtual();
            std::this_thread::sleep_for(1ms);
        }
    }
};

bool OnlyLoopbackDown() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool quiet = true;
    // One entry that is not loopback, or a loopback that is up, makes the result false. An empty
    // list counts as quiet; a failed getifaddrs does not.
    for (auto* a = list; a; a = a->ifa_next)
        if (!(a->ifa_flags & IFF_LOOPBACK) || (a->ifa_flags & IFF_UP)) quiet = false;
    ::freeifaddrs(list);
    return quiet;
}

// Runs this test binary again inside a fresh network namespace; the exit status
// of the child, or -1 when no namespace could be made.
int RunInEmptyNetworkNamespace(const std::string& filter, const std::string& marker) {
    // The path itself: inside unshare, /proc/self/exe would name unshare.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string gtestFilter = "--gtest_filter=" + filter;
    // Set in this process so that the child inherits it through environ, and removed before
    // returning so that this process does not take the child's branch later.
    setenv("DRAWFIX_NETNS_CHILD", marker.c_str(), 1);
    int status = -1;
    // Root may make the namespace directly; others through a user namespace.
    for (const char* flags : {"-n", "-rn"}) {
        std::string f = flags;
        char* argv[] = {const_cast<char*>("unshare"), f.data(), self.data(), gtestFilter.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "unshare", nullptr, nullptr, argv, environ) != 0) break;
        int raw = 0;
        waitpid(pid, &raw, 0);
        // The marker, not the exit status, shows that the test ran in the child, since unshare
        // also exits with an error when it is refused. Without a marker the next flags are tried.
        if (std::ifstream(marker).good()) {
            // A child ended by a signal has no exit status. 128 keeps the result from being
            // negative, so the caller reports a failure and not a skip.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
            break;
        }
    }
    unsetenv("DRAWFIX_NETNS_CHILD");
    return status;
}

} // namespace

TEST_F(ConnectionCheck, LoopbackEchoAnswersResolvedOnceWithinTheTimeout) {
    events.PingStarted.Raise();
    auto took = RunUntilAnswered(3s);
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_LT(took, 1500ms);
    RunRealTime(1700ms); // past the time-out: still one answer
    EXPECT_EQ(resolved + failed, 1);
}

TEST_F(ConnectionCheck, SecondPingStartedReplacesTheFirstAndOnlyItAnswers) {
    events.PingStarted.Raise();
    // Both requests go out before any frame runs. One answer in total, even after another 1.7 s,
    // shows that the first stayed silent.
    events.PingStarted.Raise();
    RunUntilAnswered(3s);
    RunRealTime(1700ms);
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(failed, 0);
}

TEST(ConnectionCheckAddress, TheAuthoredAssetIsOverriddenForTests) {
    ASSERT_TRUE(kLoopbackOnly);
    engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", "");
    engine::ConfigStore store;
    // Nothing here assigns Ping_Address, unlike the fixture, so the value has to come through the
    // environment variable.
    EXPECT_EQ(store.Get<ConnectionManager>("config/ConnectionManager.json")->Ping_Address, "127.0.0.1");
}

TEST(ConnectionCheckAddress, OnlyDottedIPv4AddressesAreAccepted) {
    EXPECT_TRUE(ConnectionManager::IsIPv4("127.0.0.1"));
    // The rejected forms are an empty string, a host name, three parts, IPv6, a valid address with
    // text after it, and a part above 255.
    for (const char* bad : {"", "localhost", "127.0.0", "::1", "127.0.0.1; rm -rf /", "256.1.1.1"})
        EXPECT_FALSE(ConnectionManager::IsIPv4(bad)) << bad;
}

TEST(ConnectionCheckEcho, LoopbackReplyIsMatchedWithItsRoundTrip) {
    IcmpEcho echo("127.0.0.1", 1.5);
    // The 2 s limit is longer than the 1.5 s given to the request, so a request that runs out of
    // time can still finish by itself.
    for (auto begin = Clock::now(); !echo.Finished() && Clock::now() - begin < 2s;) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(echo.Finished());
    if (echo.NoSocket()) GTEST_SKIP() << "no ICMP socket here: " << echo.Error();
    EXPECT_GT(echo.RoundTrip(), 0) << echo.Error();
    EXPECT_LT(echo.RoundTrip(), 1.5);
}

TEST(ConnectionCheckEcho, DestroyingARequestCancelsItAtOnce) {
    auto begin = Clock::now();
    { IcmpEcho echo("127.0.0.1", 1.5); }
    // A destructor that waited out the full 1.5 s would fail this limit.
    EXPECT_LT(Clock::now() - begin, 500ms);
}

// Offline: the check runs in a network namespace with no interface up, so no
// packet can leave the machine, and must answer failed within the time-out.
TEST(ConnectionCheckOffline, PingFailsInAnEmptyNetworkNamespace) {
    // The same test plays both roles: with the variable set it is the child and does the real
    // check, otherwise it launches that child. The marker is written before the first assertion,
    // so a child that fails still counts as having run.
    if (const char* marker = std::getenv("DRAWFIX_NETNS_CHILD")) {
        std::ofstream(marker) << "child";
        ASSERT_TRUE(OnlyLoopbackDown()) << "not an empty network namespace";
        GameWorld world;
        auto& engine = world.engine;
        auto& events = world.events;
        auto& manager = *world.installer.m_connectionManager;
        manager.Ping_Address = "127.0.0.1";
        manager.Init();
        int resolved = 0, failed = 0;
        engine::Trackable owner;
        events.PingResolved.Subscribe(owner, [&] { ++resolved; });
        events.PingFailed.Subscribe(owner, [&] { ++failed; });
        auto begin = Clock::now();
        events.PingStarted.Raise();
        while (resolved + failed == 0 && Clock::now() - begin < 3s) {
            engine.StepVirtual();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(resolved, 0);
        EXPECT_LT(Clock::now() - begin, 1500ms);
        return;
    }
    TempDir dir;
    std::string marker = dir.Str() + "/child-ran";
    int status = RunInEmptyNetworkNamespace("ConnectionCheckOffline.PingFailsInAnEmptyNetworkNamespace", marker);
    if (status < 0) GTEST_SKIP() << "no network namespace can be made here (unshare -n)";
    EXPECT_EQ(status, 0) << "the check inside the empty namespace failed";
}
