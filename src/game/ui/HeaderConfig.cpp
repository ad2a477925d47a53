/*
 * Fills a text template and hands the result to a label. Values are turned into strings by
 * HeaderController::ToText, then Format puts them in place of the numbered placeholders. A
 * template that does not fit its values leaves the label's text as it was and logs an error.
 */
#include "game/ui/HeaderConfig.h"

#include <optional>

#include "engine/Log.h"
#include "engine/ui/UiText.h"

std::optional<std::string> HeaderConfig::Format(const std::string& pattern,
                                                const std::vector<std::string>& values) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char ch = pattern[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and takes
        // no value. A single closing brace is copied as it stands.
        if ((ch == '{' || ch == '}') && i + 1 < pattern.size() && pattern[i + 1] == ch) {
            out += ch;
            ++i;
            continue;
        }
        if (ch != '{') {
            out += ch;
            continue;
        }
        // {index[,alignment][:format]}: the index is used, the rest is read past.
        size_t close = pattern.find('}', i);
        if (close == std::string::npos) return std::nullopt;
        size_t index = 0, p = i + 1;
        if (p == close || pattern[p] < '0' || pattern[p] > '9') return std::nullopt;
        // For "{1:F0}" the digits end at the colon with index 1; moving i to the closing brace
        // then skips the format part.
        for (; p < close && pattern[p] >= '0' && pattern[p] <= '9'; ++p)
            index = index * 10 + (pattern[p] - '0');
        if (index >= values.size()) return std::nullopt;
        out += values[index];
        i = close;
    }
    return out;
}

void HeaderConfig::ApplyText(engine::UiText& text) const {
    if (!Text.empty()) text.SetText(Text);
}

void HeaderConfig::TryApplyParameter(engine::UiText& text,
                                     std::vector<HeaderController::Value> values) const {
    if (Text.empty()) return;
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const auto& v : values)
        texts.push_back(HeaderController::ToText(v));
    auto formatted = Format(Text, texts);
    if (!formatted) {
        engine::Log::Error("Text template '" + Text + "' does not fit its values.");
        return;
    }
    text.SetText(*formatted);
}

void HeaderConfig::VisitFields(engine::FieldVisitor& v) {
    v("Text", Text);
}
