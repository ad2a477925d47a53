/*
 * Finds line-break positions with simple character classes in place of ICU. The text is first
 * decoded into code points that remember their byte offsets, so the rules compare whole characters
 * while the results stay byte positions in the input. Each neighbouring pair is then tested:
 * vetoes come first, then the space and hyphen rule, then a phrase rule for Japanese and Chinese.
 * Text that fails to decode skips these rules and is split at ASCII spaces.
 */
#include "engine/TextBreaks.h"

#include <cstdint>
#include <string_view>

namespace engine {
namespace {

struct CodePoint {
    char32_t value;
    size_t start;
};

// The text's code points with their byte offsets; nullopt-like empty for invalid UTF-8.
bool Decode(const std::string& utf8, std::vector<CodePoint>& out) {
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length: 0xE3 >> 4 is 0xE, so three bytes. A
        // stray continuation byte matches no pattern and yields 0, which fails below.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) return false;
        // The shift leaves just the payload bits of the lead byte: for length 3, 0x7F >> 3 is
        // 0x0F, so 0xE3 contributes 3.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back({cp, i});
        i += length;
    }
    return true;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }
bool IsHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool IsKatakana(char32_t c) { return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
bool IsIdeograph(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == 0x3005; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7); }
bool IsWordChar(char32_t c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

// Marks a line may not begin with: closing brackets and punctuation, small kana, the long-vowel mark.
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view marks =
        U")]}>!?,.:;%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF09\uFF3D\uFF5D\u300D\u300F\u3011\u3015\u3009\u300B"
        U"\u30FC\u301C\u30FB\u2026\u309D\u309E\u30FD\u30FE\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087"
        U"\u308E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6";
    return marks.find(c) != std::u32string_view::npos;
}

// Marks a line may not end with: opening brackets.
bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view marks = U"([{<\u300C\u300E\u3010\u3014\u3008\u300A\uFF08\uFF3B\uFF5B";
    return marks.find(c) != std::u32string_view::npos;
}

bool IsCjkPunctuation(char32_t c) { return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) || c == 0xFF1F; }

} // namespace

std::vector<size_t> BuiltInLineBreakOffsets(const std::string& utf8, const std::string& languageTag) {
    std::vector<size_t> out;
    std::vector<CodePoint> cps;
    if (!Decode(utf8, cps)) {
        // Starting at 1 and requiring a non-space after the space keeps 0 and the length out of
        // the result.
        for (size_t i = 1; i < utf8.size(); ++i)
            if (utf8[i - 1] == ' ' && utf8[i] != ' ') out.push_back(i);
        return out;
    }
    const std::string lang = languageTag.substr(0, languageTag.find_first_of("-_"));
    const bool cjk = lang == "ja" || lang == "zh";
    for (size_t k = 1; k < cps.size(); ++k) {
        const char32_t before = cps[k - 1].value, next = cps[k].value;
        // These vetoes outrank every rule below. Refusing a break before a space puts the break
        // after the last space of a run.
        if (IsSpace(next) || NoLineStart(next) || NoLineEnd(before)) continue;
        // A hyphen allows a break only inside a word and before a letter: "well-known" may split
        // after the hyphen, while "-x" and "A-1" stay whole.
        bool allowed = IsSpace(before) || (before == '-' && k >= 2 && IsWordChar(cps[k - 2].value) && IsLetter(next));
        if (cjk && !allowed) {
            // A phrase ends with its hiragana particle or a mark: the next run of kana or kanji starts anew.
            const bool nextStartsRun = IsIdeograph(next) || IsKatakana(next) || (IsHiragana(next) && IsCjkPunctuation(before));
            // In 猫が好き the kanji 好 follows the hiragana が, so a break is allowed at byte 6; き
            // follows a kanji and stays attached to it.
            allowed = nextStartsRun && (IsHiragana(before) || IsCjkPunctuation(before));
        }
        if (allowed) out.push_back(cps[k].start);
    }
    return out;
}

} // namespace engine
