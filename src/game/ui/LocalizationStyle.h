#pragma once
// The look of one group of languages: for each default font material, the
// material and font to use instead (a script the default font does not cover
// gets a font that has its glyphs).
//
// { "m_langs": ["ja", 40], "m_fonts": [ { "m_orig": "config/fonts/Outline.json",
//   "m_replacement": "config/fonts/CjkOutline.json", "m_font": "CJK" } ] }
// Languages are TalloLanguage numbers or string-table codes. Labels are matched by
// the name of their material; an entry without "m_orig" stands for labels that
// carry none.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ConfigStore.h"
#include "sdk/TalloLanguage.h"

class FontMaterial;

class LocalizationStyle {
public:
    class MaterialReplacement {
    public:
        std::shared_ptr<FontMaterial> m_orig;
        std::shared_ptr<FontMaterial> m_replacement;
        std::string m_font;
        void VisitFields(engine::FieldVisitor& v) { v("m_orig", m_orig)("m_replacement", m_replacement)("m_font", m_font); }
        const FontMaterial* Orig() const { return m_orig.get(); }
        // The name labels carry when drawn with the original; empty for none.
        std::string OrigName() const;
        const std::shared_ptr<FontMaterial>& Replacement() const { return m_replacement; }
        const std::string& Font() const { return m_font; }
    };

    std::vector<TalloLanguage> m_langs;
    std::vector<MaterialReplacement> m_fonts;

    // The replacement material and font for labels drawn with the material named
    // original (empty: none); an empty pair when the style has no entry for it.
    std::pair<std::shared_ptr<FontMaterial>, std::string> Localize(const std::string& original) const;
    bool Contains(TalloLanguage lang) const;
    void VisitFields(engine::FieldVisitor& v);

    // Languages as authored: numbers or codes; unknown entries are dropped.
    static std::vector<TalloLanguage> ReadLanguages(const engine::Json& list);
};
