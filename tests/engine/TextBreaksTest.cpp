#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TextBreaks.h"

namespace {

using Breaker = std::vector<size_t> (*)(const std::string&, const std::string&);
// ICU's rules on the desktop, the built-in ones of a build without ICU: the same cases hold for both.
const std::pair<const char*, Breaker> kBreakers[] = {{"icu", engine::LineBreakOffsets},
                                                     {"built-in", engine::BuiltInLineBreakOffsets}};
Breaker g_breaker = engine::LineBreakOffsets;

// The text cut at every place a line may start.
std::vector<std::string> Pieces(const std::string& text, const std::string& language) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t offset : g_breaker(text, language)) {
        out.push_back(text.substr(start, offset - start));
        start = offset;
    }
    out.push_back(text.substr(start));
    return out;
}

} // namespace

TEST(TextBreaks, SpacedLanguagesBreakAfterSpacesAndAfterHyphensNeverInsideAWord) {
    for (const auto& [name, breaker] : kBreakers) {
        SCOPED_TRACE(name);
        g_breaker = breaker;
        EXPECT_EQ(Pieces("Watch a video", "en"), (std::vector<std::string>{"Watch ", "a ", "video"}));
        EXPECT_EQ(Pieces("Termine 3 dessins en 45 secondes !", "fr"),
                  (std::vector<std::string>{"Termine ", "3 ", "dessins ", "en ", "45 ", "secondes !"})); // "!" stays
        EXPECT_EQ(Pieces("Zonen 3-Sterne", "de"), (std::vector<std::string>{"Zonen ", "3-", "Sterne"}));
        EXPECT_EQ(Pieces("", "en"), std::vector<std::string>{""});
    }
}

// Japanese has no spaces: lines break between words, and never before closing
// punctuation, small kana or the long-vowel mark.
TEST(TextBreaks, JapaneseBreaksBetweenWordsAndNeverBeforeClosingMarksOrSmallKana) {
    for (const auto& [name, breaker] : kBreakers) {
        SCOPED_TRACE(name);
        g_breaker = breaker;
        for (const std::string text : {"タイムチャレンジが開いた！", "報酬を獲得しました！", "描き足そう！", "おしい！もう一度",
                                       "{1} 秒で {0} 枚を完成させよう！", "よくできました！", "チャレンジスタート"}) {
            auto pieces = Pieces(text, "ja");
            for (size_t i = 1; i < pieces.size(); ++i) {
                const std::string& p = pieces[i];
                for (const char* never : {"！", "。", "、", "ー", "っ", "ッ", "ゃ", "ょ", "ゅ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ"})
                    EXPECT_NE(p.rfind(never, 0), 0u) << text << ": a line would start with " << never;
            }
            // Never a lone kana and its mark on a line of their own.
            EXPECT_NE(pieces.back(), "た！") << text;
            EXPECT_NE(pieces.back(), "う！") << text;
            // Words stay whole: チャレンジ is never cut.
            for (const auto& p : pieces) EXPECT_EQ(p.find("レンジ"), p.find("チャレンジ") == std::string::npos ? std::string::npos : p.find("チャレンジ") + 6) << text;
        }
    }
}

TEST(TextBreaks, TextThatIsNotUtf8BreaksOnlyAtSpaces) {
    for (const auto& [name, breaker] : kBreakers) {
        SCOPED_TRACE(name);
        g_breaker = breaker;
        const std::string broken = std::string("ab \xff\xfe cd");
        EXPECT_EQ(Pieces(broken, "en"), (std::vector<std::string>{"ab ", "\xff\xfe ", "cd"}));
    }
}
