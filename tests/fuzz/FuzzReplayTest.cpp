// Every saved fuzz input (seeds, and each input that once crashed a loader) is
// played through its target again; under the sanitizer build this also catches
// a memory fault that does not crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/fuzz/FuzzTargets.h"

namespace {
namespace fs = std::filesystem;

// The folder name is the target's name, so the name in the table and the folder on disk must
// change together.
fs::path CorpusOf(const std::string& target) { return fs::path(DRAWFIX_SOURCE_DIR) / "tests/fuzz/corpus" / target; }

// A missing or unreadable folder sets ec and gives an empty list instead of an exception, which
// leaves the caller to decide what empty means. The paths are sorted because directory iteration
// has no specified order, so the inputs replay in the same order each run.
std::vector<fs::path> InputsOf(const std::string& target) {
    std::vector<fs::path> inputs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(CorpusOf(target), ec))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(FuzzReplay, EverySavedInputIsHandled) {
    const auto* target = fuzz::FindTarget(GetParam());
    ASSERT_NE(target, nullptr);
    auto inputs = InputsOf(GetParam());
    // Without this check, a missing or misspelt corpus folder would pass with nothing replayed.
    ASSERT_FALSE(inputs.empty()) << "no saved inputs in " << CorpusOf(GetParam());
    for (const auto& path : inputs) {
        // Names the input file in a failure message, since one test plays a whole folder.
        SCOPED_TRACE(path.filename().string());
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int result = target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_TRUE(result == 0 || result == -1);
    }
}

// The target name becomes the last part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (const auto& t : fuzz::Targets()) names.push_back(t.name);
                             return names;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzSections, SplitsNamedSectionsAndKeepsBinaryContent) {
    // The explicit length of 10 is needed because the content holds a zero byte, where a plain C
    // string would end.
    std::string png("\x89PNG\r\n\x1a\n\0\x01", 10);
    // The newline before a marker belongs to the separator, so level.json comes back without one,
    // while the newlines inside the picture stay.
    auto sections = fuzz::SplitSections("ignored\n@@@ level.json\n{\"a\": 1}\n@@@ picture.png\n" + png);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections["level.json"], "{\"a\": 1}");
    EXPECT_EQ(sections["picture.png"], png);
    EXPECT_TRUE(fuzz::SplitSections("no marker at all").empty());
}
