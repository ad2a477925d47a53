#pragma once
// The package skins: the two halves of a closed package and the whole skin.
// Shown, never collected: no skin is persisted.
#include <string>
#include <vector>

#include "engine/ConfigStore.h"

class PackagesConfig {
public:
    class Skin {
    public:
        std::string m_leftPart, m_rightPart, m_full; // image asset paths
        void VisitFields(engine::FieldVisitor& v) { v("m_leftPart", m_leftPart)("m_rightPart", m_rightPart)("m_full", m_full); }
        const std::string& LeftPart() const { return m_leftPart; }
        const std::string& RightPart() const { return m_rightPart; }
        const std::string& Full() const { return m_full; }
    };

    std::vector<Skin> m_skins;
    int SkinCount() const { return static_cast<int>(m_skins.size()); }
    const std::vector<Skin>& Skins() const { return m_skins; }

    void VisitFields(engine::FieldVisitor& v);
};
