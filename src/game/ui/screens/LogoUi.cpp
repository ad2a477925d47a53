/*
 * Covers the first level load with the logo. Update is off until a load starts, then carries its
 * progress to the bar. When the load completes, the bar is filled, the two canvas groups change
 * places, and the logo either moves on at once or offers the play button. Both ways end in
 * OnPlayButtonClicked, which destroys the logo and raises OnGameLoaded.
 */
#include "game/ui/screens/LogoUi.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/modes/ModesUiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(LogoUi);

void LogoUi::Awake() {
    SetIsShowed(true); // up from the start, as authored, until it destroys itself
    // Update has nothing to follow until OnLevelLoadStarted turns it on.
    SetEnabled(false);
    SetCanvasGroupValue(false, m_showOnLoad);
}

void LogoUi::Init() {
    // Never unsubscribed by hand: the bus skips a destroyed logo by itself, and at
    // shutdown the logo may be destroyed after the bus.
    if (m_events) m_events->LevelLoadStarted.Subscribe(this, &LogoUi::OnLevelLoadStarted);
    if (m_playButton) m_playButton->OnClicked.Subscribe(this, &LogoUi::OnPlayButtonClicked);
    if (m_playButton) m_playButton->ShowHideButtonInstant(false);
    if (m_events) m_events->OnGameStarted.Subscribe(this, &LogoUi::SayWhenNothingToPlay);
}

void LogoUi::SayWhenNothingToPlay() {
    if (!m_configs || m_configs->LevelCount() > 0) return;
    engine::Log::Error("No level to play: the level sequence is empty (were the levels compiled?).");
    if (m_bar) m_bar->SetActive(false);
    if (m_statusText) m_statusText->ChangeHeader(NoLevelsKey);
}

void LogoUi::OnLevelLoadStarted(std::shared_ptr<engine::AsyncOperation> load) {
    if (isLoading || !load) return;
    isLoading = true; // only the first load is shown, even one that is already done
    m_load = std::move(load);
    SetEnabled(true);
    // The callback holds a bare this, and the load may outlast the logo. Once the logo is gone the
    // token has expired and the callback does nothing.
    auto alive = AliveToken();
    m_load->OnCompleted([this, alive](engine::AsyncOperation&) {
        if (!alive.expired()) OnLevelStarted();
    });
}

void LogoUi::Update() {
    // The load fills the last fifth of the bar: progress 0 gives 0.8, 0.5 gives 0.9 and 1 gives
    // practically 1.
    if (m_load && m_progressBar) m_progressBar->SetFillAmount(m_load->Progress() * 0.19999999f + 0.8f);
}

void LogoUi::OnLevelStarted() {
    if (m_progressBar) m_progressBar->SetFillAmount(1);
    SwitchState(true, m_showOnLoad, m_hideOnLoad);
    if (m_skipPlayButton)
        OnPlayButtonClicked();
    else if (m_playButton)
        m_playButton->ShowHideButton(true);
}

void LogoUi::OnPlayButtonClicked() {
    // A further click after the logo was destroyed must not raise OnGameLoaded a second time.
    if (Object().IsDestroyed()) return;
    Object().Destroy();
    if (m_events) m_events->OnGameLoaded.Raise();
}

void LogoUi::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_playButton", m_playButton)("m_progressBar", m_progressBar)("m_hideOnLoad", m_hideOnLoad);
    v("m_showOnLoad", m_showOnLoad)("m_skipPlayButton", m_skipPlayButton)("m_bar", m_bar);
    v("m_statusText", m_statusText);
}

} // namespace UI
