/*
 * Maps the material name a label carries to the material and font that replace it for a group of
 * languages. The entries are searched in authored order and the first match wins. The language
 * list is read by a shared helper that accepts numbers and codes.
 */
#include "game/ui/LocalizationStyle.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/ui/FontMaterial.h"

std::string LocalizationStyle::MaterialReplacement::OrigName() const {
    return m_orig ? m_orig->Name() : std::string();
}

std::pair<std::shared_ptr<FontMaterial>, std::string>
LocalizationStyle::Localize(const std::string& original) const {
    engine::Log::Info(original.empty() ? std::string("None") : original);
    for (const auto& entry : m_fonts)
        if (entry.OrigName() == original) return {entry.Replacement(), entry.Font()};
    return {};
}

bool LocalizationStyle::Contains(TalloLanguage lang) const {
    return std::find(m_langs.begin(), m_langs.end(), lang) != m_langs.end();
}

std::vector<TalloLanguage> LocalizationStyle::ReadLanguages(const engine::Json& list) {
    std::vector<TalloLanguage> langs;
    if (!list.is_array()) return langs;
    for (const auto& v : list) {
        if (v.is_number_integer()) {
            int n = v.get<int>();
            // The range is checked before the cast, so -1 or a number above Hindi never becomes an
            // enum value.
            if (n >= 0 && n <= static_cast<int>(TalloLanguage::Hindi))
                langs.push_back(static_cast<TalloLanguage>(n));
        } else if (v.is_string()) {
            auto lang = TalloLanguageFromCode(v.get<std::string>());
            if (lang != TalloLanguage::Unknown) langs.push_back(lang);
        }
    }
    return langs;
}

void LocalizationStyle::VisitFields(engine::FieldVisitor& v) {
    // Cleared first because the assignment below is skipped when the asset has no "m_langs";
    // languages from an earlier load would otherwise remain.
    m_langs.clear();
    if (const auto* langs = v.Custom("m_langs")) m_langs = ReadLanguages(*langs);
    m_fonts.clear();
    v("m_fonts", m_fonts);
}
