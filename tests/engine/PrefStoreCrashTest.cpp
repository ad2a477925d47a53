// A writer is killed with SIGKILL at random moments; every value it had been
// told was stored must be there when the store is opened again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

using engine::PrefStore;

namespace {

constexpr int kKeys = 24;
constexpr int kTrials = 200;

// The i-th write of a run is fully determined by i, so the parent knows what
// each acknowledged number stands for. Keys cycle through the three types.
std::string KeyOf(int64_t i) { return "key" + std::to_string(i % kKeys); }
int TypeOf(int64_t i) { return static_cast<int>(i % kKeys) % 3; }
int IntOf(int64_t i) { return static_cast<int>(i * 7919 % 2000000011) - 1000000000; }
float FloatOf(int64_t i) { return std::bit_cast<float>(static_cast<uint32_t>(i * 2654435761u)); } // NaNs too
std::string StringOf(int64_t i) {
    // Now and then long enough to spill over a page.
    return "v" + std::to_string(i) + std::string(i % 97 == 0 ? 9000 : static_cast<size_t>(i % 50), '#');
}

void Write(PrefStore& store, int64_t i) {
    switch (TypeOf(i)) {
    case 0: store.SetInt(KeyOf(i), IntOf(i)); break;
    case 1: store.SetFloat(KeyOf(i), FloatOf(i)); break;
    default: store.SetString(KeyOf(i), StringOf(i)); break;
    }
}

bool Holds(PrefStore& store, int64_t i) {
    switch (TypeOf(i)) {
    case 0: return store.GetInt(KeyOf(i), 0) == IntOf(i) && store.HasKey(KeyOf(i));
    case 1: return std::bit_cast<uint32_t>(store.GetFloat(KeyOf(i), 0)) == std::bit_cast<uint32_t>(FloatOf(i));
    default: return store.GetString(KeyOf(i)) == StringOf(i);
    }
}

[[noreturn]] void Writer(const std::string& dir, int64_t first, int ackFd) {
    auto store = PrefStore::Open(dir);
    for (int64_t i = first;; ++i) {
        Write(*store, i);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3); // acknowledged only once stored
    }
}

} // namespace

TEST(StoreCrash, NoAcknowledgedValueIsLostWhenTheWriterIsKilled) {
    TempDir dir;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pause(0, 6000); // microseconds before the kill
    std::map<int, int64_t> expected; // key index → the write it must hold
    int64_t next = 0, acknowledged = 0, lost = 0, maxRun = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int64_t first = next;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Writer(dir.Str(), first, fds[1]);
        }
        close(fds[1]);
        // Drain acknowledgements while the writer runs, so it never blocks on the pipe.
        std::vector<int64_t> acks;
        auto drain = [&](bool toEnd) {
            int64_t buf[512];
            for (;;) {
                if (!toEnd) {
                    fd_set set;
                    FD_ZERO(&set);
                    FD_SET(fds[0], &set);
                    timeval zero{};
                    if (select(fds[0] + 1, &set, nullptr, nullptr, &zero) <= 0) return;
                }
                ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) return;
                acks.insert(acks.end(), buf, buf + n / static_cast<ssize_t>(sizeof(int64_t)));
            }
        };
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(pause(random));
        while (std::chrono::steady_clock::now() < killAt) {
            drain(false);
            usleep(100);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        drain(true);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";

        // Acknowledgements are in write order; the one write after the last may or may not be in.
        for (int64_t i : acks) expected[static_cast<int>(i % kKeys)] = i;
        const int64_t inFlight = acks.empty() ? first : acks.back() + 1;
        acknowledged += static_cast<int64_t>(acks.size());
        maxRun = std::max<int64_t>(maxRun, static_cast<int64_t>(acks.size()));

        engine::Log::Clear();
        auto store = PrefStore::Open(dir.Str());
        ASSERT_TRUE(store->IsPersistent()) << "trial " << trial;
        std::string report;
        ASSERT_TRUE(store->CheckIntegrity(&report)) << "trial " << trial << ": " << report;
        ASSERT_EQ(engine::Log::Entries().size(), 0u) << "trial " << trial << ": " << engine::Log::Entries()[0].message;
        for (auto& [key, i] : expected) {
            if (Holds(*store, i)) continue;
            if (inFlight % kKeys == key && Holds(*store, inFlight)) {
                expected[key] = inFlight; // stored, just not yet acknowledged
                continue;
            }
            ++lost;
            ADD_FAILURE() << "trial " << trial << ": key" << key << " lost write " << i;
            expected[key] = -1;
        }
        std::erase_if(expected, [](auto& e) { return e.second < 0; });
        next = inFlight + 1;
    }
    std::printf("[ crash    ] %d trials, %lld acknowledged writes (up to %lld in one run), %lld lost\n", kTrials,
                static_cast<long long>(acknowledged), static_cast<long long>(maxRun), static_cast<long long>(lost));
    EXPECT_EQ(lost, 0);
    EXPECT_GT(acknowledged, kTrials); // the kills did land in the middle of writing
}
