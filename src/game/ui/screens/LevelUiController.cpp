/*
 * Keeps the level overlay in step with the game events and times its buttons. A level start
 * refreshes the number, which also shows or hides the whole overlay, and then begins the wait for
 * the hint and skip buttons. A good line or the coming end of the level calls the wait off and
 * takes the buttons down. Both sides share rewardsEnabled and rewardsWait, by which a delayed
 * callback can tell whether it is still wanted.
 */
#include "game/ui/screens/LevelUiController.h"

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/levels/LevelConfig.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/screens/HintButtonController.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(LevelUiController);

void LevelUiController::Init() {
    if (m_skipButton) {
        m_skipButton->OnClicked.Subscribe(this, &LevelUiController::OnSkipClicked);
        m_skipButton->ShowHideButtonInstant(false);
    }
    if (m_hintButton) m_hintButton->Init();
    if (m_events) {
        auto& normal = *m_events->NormalGameEvents;
        normal.OnLevelStarted.Subscribe(this, &LevelUiController::OnLevelStarted);
        normal.OnLineGood.Subscribe(this, &LevelUiController::DisableRewards);
        normal.BeforeLevelFinished.Subscribe(this, &LevelUiController::DisableRewards);
        normal.EndedGameMode.Subscribe(this, &LevelUiController::Hide);
        m_events->GameCompleted.Subscribe(this, &LevelUiController::Hide);
    }
    if (m_starsDummy) m_starsDummy->SetActive(false);
    SetInstantlyVisible(false);
}

void LevelUiController::OnLevelStarted() {
    UpdateLevelNumber();
    EnableRewards();
}

bool LevelUiController::RatingVisible() const { return m_configs && m_configs->IsLevelRatingVisible(); }

void LevelUiController::UpdateLevelNumber() {
    if (!m_data) return;
    // A bonus level has no number to show, so the whole overlay goes down instead.
    if (m_data->IsBonusLevelNow) {
        Hide();
        return;
    }
    if (m_levelNumber) m_levelNumber->SetTextFormat({m_data->LevelShownNumber()});
    Show();
}

void LevelUiController::Show() {
    BaseUiController::Show();
    // The back button leads home, which exists only with the challenge mode.
    RegisterBackLogic(m_configs && m_configs->CanChallenge());
    // DisableRewards turns the placeholder off at each good line, so a new showing has to set it
    // again.
    if (m_starsDummy) m_starsDummy->SetActive(RatingVisible());
}

void LevelUiController::OnClickBack() {
    if (m_events) m_events->ShowHome.Raise();
}

void LevelUiController::OnSkipClicked() {
    if (m_events) m_events->FinishLevel();
    // Taken down at once, without relying on a finish event to reach DisableRewards.
    if (m_skipButton) m_skipButton->ShowHideButtonInstant(false);
}

void LevelUiController::EnableRewards() {
    if (!m_data) return;
    auto level = m_data->CurrentLevel();
    // rewardsEnabled stays true until DisableRewards clears it, so a second start in between
    // neither restarts the wait nor adds another.
    if ((level.config && level.config->IsTutorial()) || rewardsEnabled) return;
    rewardsEnabled = true;
    // A line solved during the wall-clock wait ends it: a hint button coming up on the
    // win screen would sell a hint for a picture already finished.
    const unsigned wait = ++rewardsWait;
    // The flag alone is not enough. Say wait 1 is running when a good line raises the count to 2,
    // and the next level starts wait 3: as the first callback fires, the flag is true again, but 1
    // is not 3 and nothing appears early.
    engine::Engine::Get().Delay(*this, m_hintAppearDelay, [this, wait] {
        if (rewardsEnabled && wait == rewardsWait) RewardsAppear();
    });
}

void LevelUiController::RewardsAppear() {
    if (m_hintButton) m_hintButton->Enable();
    if (!m_skipButton) return;
    m_skipButton->ShowHideButton(true);
    if (m_starsDummy) m_starsDummy->SetActive(RatingVisible());
}

// Serves both a wait still running and buttons already up. It may run twice for one level, on the
// good line and again before the finish; the second run only raises the count further.
void LevelUiController::DisableRewards() {
    rewardsEnabled = false;
    ++rewardsWait;
    if (m_skipButton) m_skipButton->ShowHideButtonInstant(false);
    if (m_hintButton) m_hintButton->Disable();
    if (m_starsDummy) m_starsDummy->SetActive(false);
}

void LevelUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_levelNumber", m_levelNumber)("m_skipButton", m_skipButton)("m_hintButton", m_hintButton);
    v("m_starsDummy", m_starsDummy)("m_hintAppearDelay", m_hintAppearDelay);
}

} // namespace UI
