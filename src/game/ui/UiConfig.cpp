/*
 * Ties the members of UiConfig to config keys spelled the same way, so renaming a key here changes
 * what config data must contain. The includes supply the types that the header only
 * forward-declares.
 */
#include "game/ui/UiConfig.h"

#include "engine/Log.h"
#include "engine/Template.h"
#include "game/core/AnimationConfig.h"
#include "game/ui/screens/ConnectionErrorConfig.h"

void UiConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_showFakeLoading", m_showFakeLoading);
    v("m_inputSystemPrefab", m_inputSystemPrefab)("m_uiPrefabs", m_uiPrefabs);
    v("m_challengeUiPrefabs", m_challengeUiPrefabs);
    v("m_coinsUiPrefabs", m_coinsUiPrefabs)("m_burgerMaxRotation", m_burgerMaxRotation);
    v("m_burgerHideAlpha", m_burgerHideAlpha)("m_burgerRotation", m_burgerRotation);
    v("m_settingsGroupSlide", m_settingsGroupSlide)("m_burgerAlpha", m_burgerAlpha);
    v("m_noConnectionError", m_noConnectionError)("m_badConnectionError", m_badConnectionError);
}
