/*
 * Runs SDK start-up against a small HTTP server in the same process and checks which remote switch
 * values end up in force. Values are layered: defaults, then the cache of an earlier run, then the
 * download, then a local document, and a bad layer or field leaves what was there before. The
 * server answers on its own thread, so the tests can also make it slow, change its body between
 * requests or take it away. Start-up time is measured on the real clock, and the log is searched
 * for the warnings that explain a refusal.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "engine/Log.h"
#include "sdk/TalloRemoteSwitches.h"
#include "TalloTestSupport.h"

namespace {

using tallo_test::FileIn;
using tallo_test::WriteIn;
using Clock = std::chrono::steady_clock;

// A one-route HTTP server on an ephemeral loopback port, answering every request
// with the same status and body, optionally after a delay.
class LocalHttpServer {
public:
    // The port in addr stays 0, so the system picks a free one and getsockname reads it back.
    // Listening starts before the thread does, so a client may connect as soon as the constructor
    // returns; the connection waits in the queue until accept takes it.
    LocalHttpServer(int status, std::string body, std::chrono::milliseconds delay = {})
        : m_status(status), m_body(std::move(body)), m_delay(delay) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        // Started last, once the socket and all the members that Serve uses are ready.
        m_thread = std::thread([this] { Serve(); });
    }
    // Serve can be blocked in its delay or in accept. The flag and the notify end the first,
    // shutdown ends the second. The socket is closed only after the join, or its number could be
    // reused while the thread still passes it to accept.
    ~LocalHttpServer() {
        {
            // Set under the mutex so that the change cannot slip in between Serve's test of the
            // flag and its sleep, which would lose the wake-up.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/switches.json"; }
    // Takes the lock that Serve holds while it builds a reply, so a reply carries either the old
    // body or the new one, never a mix.
    void SetBody(std::string body) {
        std::lock_guard lock(m_mutex);
        m_body = std::move(body);
    }
    int Requests() const { return m_requests; }

private:
    // Handles one connection at a time until accept fails, which is how shutdown ends the loop. A
    // delayed answer therefore also holds back the next client.
    void Serve() {
        for (;;) {
            int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[1024];
            // Reads up to the blank line that ends the headers, which may arrive in several
            // pieces. A client that hangs up earlier ends the loop too and still counts as a
            // request.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // Counted before the delay, so a request whose client gives up waiting is included.
            ++m_requests;
            std::unique_lock lock(m_mutex);
            // Doubles as the answer delay and the stop signal: it returns the value of m_stop, so
            // true means the server is going away and false that the delay ran out. The mutex is
            // free during the wait, which lets the destructor and SetBody in.
            if (m_cv.wait_for(lock, m_delay, [&] { return m_stop; })) {
                ::close(client);
                return;
            }
            std::string reply = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Type: application/json\r\n" +
                                "Content-Length: " + std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                                m_body;
            // Sending needs no lock, and a slow client must not block SetBody or the destructor.
            // The client may have timed out and closed already; MSG_NOSIGNAL turns the SIGPIPE
            // that would end the test process into a plain error.
            lock.unlock();
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int m_status;
    std::string m_body;
    std::chrono::milliseconds m_delay;
    int m_listen = -1;
    int m_port = 0;
    // Atomic because the test thread reads it while Serve counts.
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Guarded by m_mutex, like m_body once the thread runs.
    bool m_stop = false;
    std::thread m_thread;
};

// Short enough to keep the timeout cases quick; the slow server's 2000 ms lies far beyond it.
constexpr int kTimeoutMs = 300;

// Adds a measured start and a ready-made cache to the SDK fixture. A test that wants a cache must
// call SeedCache before it starts the SDK.
struct RemoteSwitchDownload : tallo_test::SdkTest {

    // Starts the SDK against url and returns how long start-up took in real time.
    std::chrono::milliseconds Start(const std::string& url) {
        auto settings = tallo_test::QuietSettings();
        // The limit of 4096 bytes is what the "huge" case, with 20000 bytes of padding, runs into.
        settings["remoteSwitches"] = {{"url", url}, {"timeoutMs", kTimeoutMs}, {"maxBytes", 4096}};
        auto begin = Clock::now();
        EXPECT_TRUE(tallo_test::StartSdk(engine, data, settings));
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
    }
    // A cache as a good download of an earlier run leaves it.
    void SeedCache() const {
        // 7 and 1.25 differ from the defaults 0 and 1.0 and from what the servers send, so a test
        // can tell from the value alone which layer it came from.
        TalloGameConfig cached;
        cached.gameplay_lamp = 7;
        cached.gameplay_stars_coef = 1.25f;
        WriteIn(data, "tallo_remote_switches.json", nlohmann::json{{"version", 1}, {"switches", cached.ToJson()}}.dump());
    }
};

} // namespace

TEST_F(RemoteSwitchDownload, GoodDocumentIsAppliedAndCachedPrivately) {
    LocalHttpServer server(200, R"({"gameplay_lamp": 1, "gameplay_stars_coef": 2.5, "ad_banner_enable": 1})");
    Start(server.Url());
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(Tallo::gameConfig().gameplay_lamp, 1);
    EXPECT_FLOAT_EQ(Tallo::gameConfig().gameplay_stars_coef, 2.5f);
    EXPECT_EQ(Tallo::gameConfig().ad_banner_enable, 1);
    EXPECT_EQ(Tallo::gameConfig().gameplay_challenge_hide, 1); // not in the document: its default

    // The cache must be readable and writable by its owner only.
    struct stat st{};
    ASSERT_EQ(::stat(FileIn(data, "tallo_remote_switches.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The next run without a server starts from what this one cached.
    Tallo::Reset();
    // With no address to download from, the values can only come from the cache file.
    Start("");
    EXPECT_EQ(Tallo::gameConfig().gameplay_lamp, 1);
    EXPECT_FLOAT_EQ(Tallo::gameConfig().gameplay_stars_coef, 2.5f);
}

TEST_F(RemoteSwitchDownload, BadAnswersLeaveTheCachedOrDefaultValuesAndNeverHoldStartUpPastTheTimeout) {
    // Columns count from 1. The malformed text has 20 characters, so its error is at column 21,
    // where the next key should begin. In the bad literal, the second line is two spaces and
    // "tru", so the brace at column 6 stands where an "e" was expected.
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::chrono::milliseconds delay;
        std::string said; // what the warning says of an answer that is no document
    } cases[] = {
        {"malformed", 200, "{\"gameplay_lamp\": 1,", {}, "not a JSON object: parse error at line 1, column 21: syntax error while parsing object key"},
        {"bad literal", 200, "{\"gameplay_lamp\":\n  tru}", {}, "parse error at line 2, column 6"},
        {"not an object", 200, "[1, 2, 3]", {}, "not a JSON object: it is an array;"},
        {"too deep", 200, std::string(40, '[') + std::string(40, ']'), {}, "nested deeper than 16 levels;"},
        {"huge", 200, "{\"gameplay_lamp\": 1, \"pad\": \"" + std::string(20000, 'x') + "\"}", {}, ""},
        {"absent", 404, "{\"gameplay_lamp\": 1}", {}, ""},
        {"server error", 500, "{}", {}, ""},
        {"slow", 200, "{\"gameplay_lamp\": 1}", std::chrono::milliseconds(2000), ""},
    };
    for (bool cached : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (cached ? " with a cache" : " without a cache"));
            // Both the live values and the cache file have to go, or a case could pass on what the
            // one before it left behind.
            Tallo::Reset();
            std::filesystem::remove(FileIn(data, "tallo_remote_switches.json"));
            if (cached) SeedCache();
            // Lives for one case only. Its destructor cuts the slow answer short, so that case
            // does not cost the full two seconds.
            LocalHttpServer server(c.status, c.body, c.delay);
            auto took = Start(server.Url());
            // 300 ms of timeout plus 400 ms of slack for a busy machine is 700 ms, still well
            // under the 2000 ms of the slow server.
            EXPECT_LT(took.count(), kTimeoutMs + 400);
            // Several of the refused bodies set the lamp to 1, so a 1 here would mean that part of
            // a bad answer, or the body of an error status, was applied.
            EXPECT_EQ(Tallo::gameConfig().gameplay_lamp, cached ? 7 : 0);
            EXPECT_FLOAT_EQ(Tallo::gameConfig().gameplay_stars_coef, cached ? 1.25f : 1.0f);
            EXPECT_TRUE(engine::Log::Contains(cached ? "the cached values stay" : "the defaults stay"));
            if (!c.said.empty()) {
                EXPECT_TRUE(engine::Log::Contains(c.said)) << c.said << "; said: " << engine::Log::Entries().back().message;
            }
            // Otherwise the next case could find this one's warning and pass without logging its
            // own.
            engine::Log::Clear();
        }
    }
}

TEST_F(RemoteSwitchDownload, NoServerListeningLeavesTheCache) {
    SeedCache();
    std::string url;
    {
        // A real server is started and stopped to get a port number that was free a moment ago, so
        // that connecting to it is refused.
        LocalHttpServer gone(200, "{}");
        url = gone.Url(); // nobody listens there once it is gone
    }
    auto took = Start(url);
    EXPECT_LT(took.count(), kTimeoutMs + 400);
    EXPECT_EQ(Tallo::gameConfig().gameplay_lamp, 7);
}

TEST_F(RemoteSwitchDownload, WrongTypedFieldKeepsItsPreviousValueAndIsLogged) {
    SeedCache();
    // Each field is judged alone. 2.5 cannot be a counter, while 4.0 has no fraction and so fits a
    // whole-number switch.
    LocalHttpServer server(200, R"({"gameplay_lamp": "on", "gameplay_stars_coef": [2], "gameplay_bonusLevel": 1,
                                   "ad_place_incorrectLine_counter": 2.5, "gameplay_challenge": 4.0})");
    Start(server.Url());
    const auto& c = Tallo::gameConfig();
    EXPECT_EQ(c.gameplay_lamp, 7);                 // previous (cached) value
    EXPECT_FLOAT_EQ(c.gameplay_stars_coef, 1.25f); // previous (cached) value
    // SeedCache leaves this counter alone, so its previous value is the default 3.
    EXPECT_EQ(c.ad_place_incorrectLine_counter, 3);
    EXPECT_EQ(c.gameplay_bonusLevel, 1);           // the good fields of the same answer apply
    EXPECT_EQ(c.gameplay_challenge, 4);            // a whole number sent as 4.0 is accepted
    for (const char* field : {"gameplay_lamp", "gameplay_stars_coef", "ad_place_incorrectLine_counter"})
        EXPECT_TRUE(engine::Log::Contains(std::string("Remote switch '") + field + "' has the wrong type")) << field;
}

// A time coefficient of 0 ended every challenge in its first frame, yet it could be
// won with a best time of 0 s: a number outside a switch's sane range keeps the
// previous value, with a warning naming the range.
TEST_F(RemoteSwitchDownload, ANumberOutsideItsSaneRangeKeepsThePreviousValue) {
    // 0, 1e-30 and -1 fall below the lower bound of 0.1, and 1000 lies above the upper bound of
    // 10.
    for (const char* bad : {"0", "1e-30", "-1", "1000"}) {
        engine::Log::Clear();
        WriteIn(data, "local.json", std::string(R"({"gameplay_challenge_timecoef": )") + bad +
                                        R"(, "ad_place_incorrectLine_counter": -2, "gameplay_lamp": 1})");
        ASSERT_TRUE(tallo_test::StartSdk(engine, data, tallo_test::QuietSettings(), {}, FileIn(data, "local.json")));
        const auto& c = Tallo::gameConfig();
        EXPECT_FLOAT_EQ(c.gameplay_challenge_timecoef, 1.0f) << bad;
        EXPECT_EQ(c.ad_place_incorrectLine_counter, 3) << bad;
        // A valid neighbour in the same document still applies; one bad number does not discard
        // the rest.
        EXPECT_EQ(c.gameplay_lamp, 1) << bad;
        EXPECT_TRUE(engine::Log::Contains(
            "Remote switch 'gameplay_challenge_timecoef' is outside its range (0.1 to 10); its previous value is kept."))
            << bad;
        EXPECT_TRUE(engine::Log::Contains("Remote switch 'ad_place_incorrectLine_counter' is outside its range")) << bad;
    }
    // A value inside the range must get through, or refusing every number would pass the loop
    // above.
    WriteIn(data, "local.json", R"({"gameplay_challenge_timecoef": 0.5})");
    ASSERT_TRUE(tallo_test::StartSdk(engine, data, tallo_test::QuietSettings(), {}, FileIn(data, "local.json")));
    EXPECT_FLOAT_EQ(Tallo::gameConfig().gameplay_challenge_timecoef, 0.5f);
}

// A switch file that cannot be parsed says where and why; a byte-order mark is no error.
TEST_F(RemoteSwitchDownload, AnUnreadableSwitchFileSaysWhereAndWhy) {
    // An empty said marks the text that must load. It begins with the three bytes of a UTF-8
    // byte-order mark. In the first text, column 21 is the closing brace after the trailing comma.
    const struct {
        std::string text, said;
    } cases[] = {
        {"{\"gameplay_lamp\": 1,}", "at line 1, column 21"},
        {"[1, 2]", "is not a JSON object: it is an array; defaults kept."},
        {"{\"gameplay_lamp\":\n  tru}", "at line 2, column"},
        {"\xEF\xBB\xBF{\"gameplay_lamp\": 1}", ""},
    };
    for (const auto& c : cases) {
        engine::Log::Clear();
        WriteIn(data, "local.json", c.text);
        ASSERT_TRUE(tallo_test::StartSdk(engine, data, tallo_test::QuietSettings(), {}, FileIn(data, "local.json")));
        if (c.said.empty()) {
            EXPECT_EQ(Tallo::gameConfig().gameplay_lamp, 1);
            EXPECT_FALSE(engine::Log::Contains("is not a JSON object"));
        } else {
            EXPECT_TRUE(engine::Log::Contains(c.said)) << c.text;
        }
    }
}

TEST_F(RemoteSwitchDownload, LocalDocumentIsAppliedOverTheDownloadButNotCached) {
    LocalHttpServer server(200, R"({"gameplay_lamp": 1, "gameplay_bonusLevel": 1})");
    WriteIn(data, "local.json", R"({"gameplay_bonusLevel": 0, "gameplay_pencil_enable": 1})");
    auto settings = tallo_test::QuietSettings();
    settings["remoteSwitches"] = {{"url", server.Url()}, {"timeoutMs", kTimeoutMs}};
    ASSERT_TRUE(tallo_test::StartSdk(engine, data, settings, {}, FileIn(data, "local.json")));
    EXPECT_EQ(Tallo::gameConfig().gameplay_lamp, 1);
    EXPECT_EQ(Tallo::gameConfig().gameplay_bonusLevel, 0);
    EXPECT_EQ(Tallo::gameConfig().gameplay_pencil_enable, 1);
    // The cache must hold what the server sent: bonusLevel is still 1 there although the local
    // document made it 0, and the pencil switch keeps its default 0. Otherwise a local override
    // would outlive the file that set it.
    auto cache = nlohmann::json::parse(*engine::ReadFile(FileIn(data, "tallo_remote_switches.json")));
    EXPECT_EQ(cache["switches"]["gameplay_bonusLevel"], 1);
    EXPECT_EQ(cache["switches"]["gameplay_pencil_enable"], 0);
}

TEST_F(RemoteSwitchDownload, RefreshDownloadsAgainInTheBackground) {
    LocalHttpServer server(200, R"({"gameplay_lamp": 1})");
    auto settings = tallo_test::QuietSettings();
    settings["remoteSwitches"] = {{"url", server.Url()}, {"timeoutMs", kTimeoutMs}, {"refreshSeconds", 0.05}};
    ASSERT_TRUE(tallo_test::StartSdk(engine, data, settings));
    EXPECT_EQ(Tallo::gameConfig().gameplay_lamp, 1);
    // Changed only after start-up has taken the first document, so a 2 can come from nowhere but a
    // later download.
    server.SetBody(R"({"gameplay_lamp": 2})");
    // Polls for up to three seconds and stops as soon as the new value shows, so the usual run is
    // short and a failed refresh still ends.
    for (auto end = Clock::now() + std::chrono::seconds(3); Tallo::gameConfig().gameplay_lamp != 2 && Clock::now() < end;) {
        Tallo::Step(); // never waits: the download runs on its own thread
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Tallo::gameConfig().gameplay_lamp, 2);
    // A lower bound, because how many refreshes fit in before the loop ends depends on timing.
    EXPECT_GE(server.Requests(), 2);
}

TEST_F(RemoteSwitchDownload, NothingToWaitForStartsInOneFrameAndNoAddressMeansNoDownload) {
    Tallo::init(TalloSettings{});
    std::vector<float> progress{Tallo::initializedProgress()};
    // The cap of 20 entries ends the loop if start-up never completes.
    while (!Tallo::isInitialized() && progress.size() < 20) {
        Tallo::Step();
        engine.StepVirtual();
        progress.push_back(Tallo::initializedProgress());
    }
    // Settings, cache, download, strings and ads all in the first frame: none of them waits.
    EXPECT_EQ(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.front(), 0.f);
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning, ""), 0u);
}

TEST(RemoteSwitchText, NestingDepthIsCountedOutsideStrings) {
    // The deepest point is three levels: the outer object, the array and the object inside it. The
    // brackets within the string do not count.
    EXPECT_TRUE(JsonNestingWithin(R"({"a": "[[[[[[[[[[[[[[[[[[[[", "b": [1, {"c": 2}]})", 3));
    EXPECT_FALSE(JsonNestingWithin("[[[[", 3));
    // The escaped quote does not end the string, so the brackets after it are still text and the
    // depth stays 1.
    EXPECT_TRUE(JsonNestingWithin(R"({"q": "\"[[[[["})", 1));
}
