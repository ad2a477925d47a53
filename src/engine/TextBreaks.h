#pragma once
// Where a line of text may break, by the Unicode line-breaking rules for the
// text's language (ICU). Japanese and Chinese lines also keep their words whole,
// never begin with closing punctuation, small kana or the long-vowel mark, and
// keep a word's hiragana particles and endings with it.
#include <string>
#include <vector>

namespace engine {

// The language the game's texts are in (a BCP 47 tag such as "ja" or "pt-BR");
// it decides the breaking rules. Empty: the rules for no language in particular.
void SetTextLanguage(const std::string& tag);
const std::string& TextLanguage();

// Byte offsets into utf8 before which a line may start, ascending; 0 and the
// length are not among them. A text that is not valid UTF-8 breaks only at spaces.
std::vector<size_t> LineBreakOffsets(const std::string& utf8, const std::string& languageTag);

// The same without ICU, for a build that has none: lines break after spaces and
// hyphens; Japanese and Chinese lines also where a run of kana or kanji begins after
// hiragana or punctuation, never before closing marks, small kana or the long-vowel
// mark, never after opening marks.
std::vector<size_t> BuiltInLineBreakOffsets(const std::string& utf8, const std::string& languageTag);

} // namespace engine
