#pragma once
// Which per-language style serves the device's language, and applying it to
// labels. Styles are looked up by language and cached until the asset is loaded
// again; a language without a style is looked up anew at every call.
//
// { "m_styles": [ { "m_langs": ["ja", "zh-Hans"], "m_path": "config/localization/CjkStyle.json" } ] }
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/ConfigStore.h"
#include "sdk/TalloLanguage.h"

namespace engine {
class UiText;
}
class LocalizationStyle;

class LocalizationConfig {
public:
    class StyleReference {
    public:
        std::vector<TalloLanguage> m_langs;
        std::string m_path;
        void VisitFields(engine::FieldVisitor& v);
        // The style at m_path; none when the path does not resolve.
        std::shared_ptr<LocalizationStyle> Get() const;
        bool Applies(TalloLanguage lang) const;
    };

    std::vector<StyleReference> m_styles;

    // The device's language (the one the string tables were chosen by).
    TalloLanguage CurrentLang() const;
    LocalizationStyle* LocalizedStyle();
    void ApplyStyle(engine::UiText& text, const LocalizationStyle& style) const;
    void ApplyStyle(engine::UiText& text);
    void ApplyStyle(std::span<engine::UiText* const> texts);

    void VisitFields(engine::FieldVisitor& v);

private:
    std::map<TalloLanguage, std::shared_ptr<LocalizationStyle>> loadedStyles;
};
