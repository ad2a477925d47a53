/*
 * Finds the style for the current language and uses it to swap the material and font of labels.
 * LocalizedStyle asks the cache first, then the references in m_styles, and the ApplyStyle
 * overloads all end in the one that takes a style. Without a style for the language, labels keep
 * the look they have.
 */
#include "game/ui/LocalizationConfig.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/ui/UiText.h"
#include "game/core/AppManager.h"
#include "game/ui/FontMaterial.h"
#include "game/ui/LocalizationStyle.h"
#include "sdk/Tallo.h"

std::shared_ptr<LocalizationStyle> LocalizationConfig::StyleReference::Get() const {
    // The project's store, so a style's materials are the very ones the labels carry.
    if (!engine::Assets::IsSafeRelative(m_path) || !engine::Assets::Resolve(m_path)) return nullptr;
    return ProjectContext::Store().Get<LocalizationStyle>(m_path);
}

bool LocalizationConfig::StyleReference::Applies(TalloLanguage lang) const {
    return std::find(m_langs.begin(), m_langs.end(), lang) != m_langs.end();
}

TalloLanguage LocalizationConfig::CurrentLang() const {
    return Tallo::language();
}

// The returned pointer is owned by shared pointers, one of them in loadedStyles, so callers should
// not keep it past a reload of the asset.
LocalizationStyle* LocalizationConfig::LocalizedStyle() {
    TalloLanguage lang = CurrentLang();
    // A null entry counts as a miss, so a style that could not be had before is tried again.
    if (auto it = loadedStyles.find(lang); it != loadedStyles.end() && it->second) return it->second.get();
    std::shared_ptr<LocalizationStyle> style;
    for (const auto& reference : m_styles) {
        if (!reference.Applies(lang)) continue;
        style = reference.Get();
        // The search ends at the first reference naming the language, even when its Get returned
        // null; a later reference for the same language is not tried.
        break;
    }
    loadedStyles[lang] = style;
    return style.get();
}

void LocalizationConfig::ApplyStyle(engine::UiText& text, const LocalizationStyle& style) const {
    // The lookup uses the label's present material name, so it has to run before ApplyTo changes
    // that name. An entry lacking either material or font changes nothing, which keeps the two
    // from being mixed.
    auto [material, font] = style.Localize(text.FontMaterial());
    if (!material || font.empty()) return;
    material->ApplyTo(text);
    text.SetFont(font);
}

void LocalizationConfig::ApplyStyle(engine::UiText& text) {
    if (auto* style = LocalizedStyle()) ApplyStyle(text, *style);
}

void LocalizationConfig::ApplyStyle(std::span<engine::UiText* const> texts) {
    auto* style = LocalizedStyle();
    if (!style) return;
    for (auto* text : texts)
        ApplyStyle(*text, *style);
}

void LocalizationConfig::StyleReference::VisitFields(engine::FieldVisitor& v) {
    if (const auto* langs = v.Custom("m_langs")) m_langs = LocalizationStyle::ReadLanguages(*langs);
    v("m_path", m_path);
}

void LocalizationConfig::VisitFields(engine::FieldVisitor& v) {
    loadedStyles.clear();
    m_styles.clear();
    v("m_styles", m_styles);
}
