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

std::vector<TalloLanguage> LocalizationStyle::ReadLanguages(const engine::Json& j, const char* key) {
    std::vector<TalloLanguage> langs;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return langs;
    for (const auto& v : *it) {
        if (v.is_number_integer()) {
            int n = v.get<int>();
            if (n >= 0 && n <= static_cast<int>(TalloLanguage::Hindi))
                langs.push_back(static_cast<TalloLanguage>(n));
        } else if (v.is_string()) {
            auto lang = TalloLanguageFromCode(v.get<std::string>());
            if (lang != TalloLanguage::Unknown) langs.push_back(lang);
        }
    }
    return langs;
}

void LocalizationStyle::Load(const engine::Json& j, engine::ConfigStore& store) {
    m_langs = ReadLanguages(j, "m_langs");
    m_fonts.clear();
    if (auto it = j.find("m_fonts"); it != j.end() && it->is_array()) {
        for (const auto& f : *it) {
            if (!f.is_object()) continue;
            MaterialReplacement entry;
            entry.m_orig = store.Ref<FontMaterial>(f, "m_orig");
            entry.m_replacement = store.Ref<FontMaterial>(f, "m_replacement");
            engine::ReadField(f, "m_font", entry.m_font);
            m_fonts.push_back(std::move(entry));
        }
    }
}
