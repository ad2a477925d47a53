#include "engine/TextBreaks.h"

#if !DRAWFIX_NO_ICU
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#endif

#include <algorithm>
#include <memory>

namespace engine {
namespace {

std::string& Language() {
    static std::string tag;
    return tag;
}

} // namespace

void SetTextLanguage(const std::string& tag) { Language() = tag; }
const std::string& TextLanguage() { return Language(); }

#if DRAWFIX_NO_ICU

std::vector<size_t> LineBreakOffsets(const std::string& utf8, const std::string& languageTag) {
    return BuiltInLineBreakOffsets(utf8, languageTag);
}

#else

namespace {

bool WrittenWithoutSpaces(const std::string& tag) {
    auto lang = tag.substr(0, tag.find_first_of("-_"));
    return lang == "ja" || lang == "zh";
}

// The UTF-16 positions of the iterator's boundaries, as byte offsets of the UTF-8 text.
std::vector<size_t> Boundaries(icu::BreakIterator& it, const icu::UnicodeString& text,
                               const std::vector<size_t>& byteOf) {
    std::vector<size_t> out;
    it.setText(text);
    for (int32_t b = it.first(); b != icu::BreakIterator::DONE; b = it.next())
        if (b > 0 && b < text.length()) out.push_back(byteOf[static_cast<size_t>(b)]);
    return out;
}

UChar32 CodePointAt(const std::string& utf8, size_t byte) {
    int32_t i = static_cast<int32_t>(byte);
    UChar32 cp = 0;
    U8_NEXT(utf8.data(), i, static_cast<int32_t>(utf8.size()), cp);
    return cp;
}

UChar32 CodePointBefore(const std::string& utf8, size_t byte) {
    int32_t i = static_cast<int32_t>(byte);
    UChar32 cp = 0;
    U8_PREV(utf8.data(), 0, i, cp);
    return cp;
}

// Making an iterator loads its rules: one pair per language, kept for the thread.
struct Iterators {
    std::string tag;
    std::unique_ptr<icu::BreakIterator> lines, words;
};

Iterators& IteratorsFor(const std::string& languageTag, bool cjk) {
    thread_local Iterators cached;
    if (cached.lines && cached.tag == languageTag) return cached;
    cached = Iterators{languageTag, nullptr, nullptr};
    UErrorCode status = U_ZERO_ERROR;
    const std::string tag = (languageTag.empty() ? "und" : languageTag) + (cjk ? "-u-lb-strict" : "");
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status)) locale = icu::Locale::getRoot();
    status = U_ZERO_ERROR;
    cached.lines.reset(icu::BreakIterator::createLineInstance(locale, status));
    if (U_FAILURE(status)) cached.lines.reset();
    if (cjk) {
        status = U_ZERO_ERROR;
        cached.words.reset(icu::BreakIterator::createWordInstance(locale, status));
        if (U_FAILURE(status)) cached.words.reset();
    }
    return cached;
}

std::vector<size_t> AtSpaces(const std::string& utf8) {
    std::vector<size_t> out;
    for (size_t i = 1; i < utf8.size(); ++i)
        if (utf8[i - 1] == ' ' && utf8[i] != ' ') out.push_back(i);
    return out;
}

} // namespace

std::vector<size_t> LineBreakOffsets(const std::string& utf8, const std::string& languageTag) {
    if (utf8.empty()) return {};
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    // UTF-16 index -> UTF-8 byte offset, so that callers stay in bytes.
    std::vector<size_t> byteOf(static_cast<size_t>(text.length()) + 1, utf8.size());
    {
        size_t byte = 0;
        int32_t unit = 0;
        while (unit < text.length()) {
            byteOf[static_cast<size_t>(unit)] = byte;
            UChar32 cp = text.char32At(unit);
            unit += U16_LENGTH(cp);
            byte += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        }
        byteOf[static_cast<size_t>(text.length())] = byte;
        if (byte != utf8.size()) return AtSpaces(utf8); // invalid UTF-8 was replaced: offsets would not match
    }
    const bool cjk = WrittenWithoutSpaces(languageTag);
    // Strict breaking keeps small kana, the long-vowel mark and closing marks off a line's start.
    Iterators& its = IteratorsFor(languageTag, cjk);
    if (!its.lines) return AtSpaces(utf8);
    auto breaks = Boundaries(*its.lines, text, byteOf);
    if (!cjk) return breaks;
    // Between two characters of one word a Japanese or Chinese line may break by the
    // rules, yet a reader stumbles: keep to the word boundaries (ICU's dictionaries).
    if (!its.words) return breaks;
    auto wordBreaks = Boundaries(*its.words, text, byteOf);
    std::vector<size_t> both;
    std::set_intersection(breaks.begin(), breaks.end(), wordBreaks.begin(), wordBreaks.end(), std::back_inserter(both));
    // Particles and endings are written in hiragana and belong to the word before them
    // ("開い" + "た！"): a line starts with one only after punctuation or a space.
    std::vector<size_t> phrases;
    for (size_t b : both) {
        UChar32 next = CodePointAt(utf8, b), before = CodePointBefore(utf8, b);
        bool hiragana = next >= 0x3041 && next <= 0x309F;
        bool afterMark = u_ispunct(before) || u_isUWhiteSpace(before);
        if (!hiragana || afterMark) phrases.push_back(b);
    }
    return phrases;
}

#endif

} // namespace engine
