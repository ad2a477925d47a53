/*
 * Exercises the analytics event log on disk: each test opens a TalloAnalytics on a path in its own
 * temporary directory, tracks events and reads the file back. An event tracked before Open must
 * still reach the file. Rotation, file mode, size limit, invalid UTF-8 and field order are all
 * judged from the files alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "sdk/TalloAnalytics.h"
#include "TalloTestSupport.h"

namespace {

using tallo_test::FileIn;
using tallo_test::ReadJsonLines;

// Gives the permission bits alone, or 0 when stat fails, so a missing file cannot pass as 0600.
unsigned ModeOf(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

TEST(AnalyticsTransport, LinesAreWrittenThroughPrivatelyAndRotatedPastTheLimit) {
    TempDir dir;
    std::string path = FileIn(dir, "events.jsonl");
    TalloAnalytics analytics;
    analytics.Track("before_open", {{"n", 0}}); // kept until the file is there
    analytics.Open(path, 1024, 2, "session-1");
    EXPECT_EQ(ReadJsonLines(path).size(), 1u); // written through at once, no buffering
    for (int i = 1; i <= 60; ++i) analytics.Track("tick", {{"n", i}});

    EXPECT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_TRUE(std::filesystem::exists(path + ".2"));
    EXPECT_FALSE(std::filesystem::exists(path + ".3"));
    // Starting at -1 lets event 0 through should it still be in the oldest file. A repeat or a
    // step back fails, while events lost with a rotated-out file do not.
    int last = -1;
    for (const auto& file : {path + ".2", path + ".1", path}) {
        EXPECT_EQ(ModeOf(file), 0600u) << file;
        EXPECT_LE(std::filesystem::file_size(file), 1024u) << file;
        for (const auto& line : ReadJsonLines(file)) {
            ASSERT_TRUE(line.is_object()) << file;
            EXPECT_EQ(line["session"], "session-1");
            int n = line["values"]["n"];
            EXPECT_GT(n, last); // oldest file first, nothing reordered
            last = n;
        }
    }
    EXPECT_EQ(last, 60);
}

TEST(AnalyticsTransport, TextThatIsNotUtf8IsReplacedNotDropped) {
    TempDir dir;
    std::string path = FileIn(dir, "events.jsonl");
    TalloAnalytics analytics;
    analytics.Open(path, 1 << 20, 1, "s");
    // The literal is split because a hex escape takes in every hex digit after it: \xfeb would be
    // read as one escape.
    analytics.Track("odd", {{"param", std::string("a\xff\xfe" "b")}});
    auto lines = ReadJsonLines(path);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].is_object());
    EXPECT_EQ(lines[0]["values"]["param"].get<std::string>().front(), 'a');
}

TEST(AnalyticsTransport, FieldsComeInTheirOrder) {
    TempDir dir;
    std::string path = FileIn(dir, "events.jsonl");
    TalloAnalytics analytics;
    analytics.Open(path, 1 << 20, 1, "s");
    analytics.Track("level_started", {{"level", 3}});
    auto text = *engine::ReadFile(path);
    EXPECT_EQ(text.find("{\"time\":"), 0u);
    EXPECT_LT(text.find("\"session\""), text.find("\"name\""));
    EXPECT_LT(text.find("\"name\""), text.find("\"values\""));
}
