/*
 * Presents the currently selected challenge and starts it on request. ShowChallengeStart carries
 * no index, so the selection must already be stored in the data manager. The OK button goes
 * through StartCurrentChallenge, whose callback either switches to the challenge mode or leaves
 * the screen up for another try.
 */
#include "game/ui/modes/ChallengeStartUiController.h"

#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/modes/challenge/ChallengeSequence.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/modes/ChallengeStarts.h"
#include "game/ui/modes/ModesUiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ChallengeStartUiController);

void ChallengeStartUiController::Init() {
    if (m_okButton) m_okButton->OnClicked.Subscribe(this, &ChallengeStartUiController::StartChallenge);
    m_events->ShowChallengeStart.Subscribe(this, &ChallengeStartUiController::Show);
    SetInstantlyVisible(false);
}

void ChallengeStartUiController::Show() {
    const int index = m_data->CurrentChallengeIndex();
    // The same IsFreeChallenge test decides in StartCurrentChallenge whether a video is played, so
    // the icon matches what the button will do.
    UI::SetActive(m_videoIcon, !m_data->IsFreeChallenge(index));
    BaseUiController::Show();
    RegisterBackLogic(true);
    if (m_okButton) m_okButton->ShowHideButton(true);
    // The index counts from 0 and the label from 1, so index 4 reads as 5.
    if (m_headerText) m_headerText->SetTextFormat({index + 1});
    // Without a current challenge the description keeps its earlier text. The order of the values
    // matters to the text's format: level count first, then time.
    if (const auto* challenge = m_data->CurrentChallenge(); challenge && m_descriptionText)
        m_descriptionText->SetTextFormat({challenge->LevelCount(), challenge->Time()});
}

void ChallengeStartUiController::StartChallenge() {
    // The callback may come after this screen is gone (a video plays on).
    StartCurrentChallenge(*m_data, m_tallo, [this, alive = AliveToken()](bool success) {
        if (!alive.expired()) OnStartRewarded(success);
    });
}

// Also runs for a free start, where it is called with true before StartChallenge returns.
void ChallengeStartUiController::OnStartRewarded(bool success) {
    if (!success) {
        // The video was not watched: the screen stays as it was, to try again or go back.
        if (IsShowed() && m_okButton) m_okButton->ComeBack();
        return;
    }
    Hide();
    m_events->SwitchGameMode(GameMode::Challenge);
}

void ChallengeStartUiController::OnClickBack() {
    m_events->SwitchGameMode(GameMode::Normal);
    Hide();
    // Raised last, when this screen has already been told to hide.
    m_events->ChallengeMenuShow.Raise();
}

void ChallengeStartUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_okButton", m_okButton)("m_headerText", m_headerText)("m_descriptionText", m_descriptionText);
    v("m_videoIcon", m_videoIcon);
}

} // namespace UI
