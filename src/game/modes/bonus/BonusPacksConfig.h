#pragma once
// Settings of the package screen: when it comes, and the colours whose dotted or
// striped skin its packages show.
#include <vector>

#include "engine/ConfigStore.h"

class BonusPacksConfig {
public:
    // The two variants of one colour, as indexes into the package skins.
    class SkinColor {
    public:
        int dotsSkin = 0;
        int stripSkin = 0;
        void VisitFields(engine::FieldVisitor& v) { v("dotsSkin", dotsSkin)("stripSkin", stripSkin); }
        int DotsSkin() const { return dotsSkin; }
        int StripSkin() const { return stripSkin; }
        // One of the two variants, each with even chance.
        int Pick() const;
    };

    std::vector<SkinColor> m_packSkins;
    int firstPacksAppearance = 0;
    int bonusPacksPeriod = 0;
    int m_skipDelay = 0;   // seconds before the package screen offers to decline
    float m_openDelay = 0; // nothing reads it

    // number skins from as many different colours, each in a random variant.
    std::vector<int> PickSkins(int number) const;

    void VisitFields(engine::FieldVisitor& v);
};
