/*
 * Reads the package skins, emptying the list first so that reading again replaces it.
 */
#include "game/modes/bonus/PackagesConfig.h"

void PackagesConfig::VisitFields(engine::FieldVisitor& v) {
    m_skins.clear();
    v("m_skins", m_skins);
}
