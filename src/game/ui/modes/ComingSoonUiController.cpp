/*
 * Shows the closing screen when the game completed event is raised, and offers a restart or a
 * visit to the social pages. Show decides from the configured addresses which page buttons appear,
 * and the click handlers read the same configuration again when tapped. The buttons, label and
 * social settings are all optional, so a template or configuration may leave them out.
 */
#include "game/ui/modes/ComingSoonUiController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/ui/ButtonController.h"
#include "game/ui/SocialConfig.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ComingSoonUiController);

void ComingSoonUiController::Init() {
    if (m_restartButton) m_restartButton->OnClicked.Subscribe(this, &ComingSoonUiController::OnRestartClicked);
    if (m_facebookButton) m_facebookButton->OnClicked.Subscribe(this, &ComingSoonUiController::OnFacebookClicked);
    if (m_instagramButton) m_instagramButton->OnClicked.Subscribe(this, &ComingSoonUiController::OnInstagramClicked);
    m_events->GameCompleted.Subscribe(this, &ComingSoonUiController::Show);
    SetInstantlyVisible(false);
}

void ComingSoonUiController::Show() {
    BaseUiController::Show();
    if (m_restartButton) m_restartButton->ShowHideButton(true);
    // A page with no address has no button: nothing the player taps leads nowhere.
    const SocialConfig* social = m_configs ? m_configs->m_socialConfig.get() : nullptr;
    // Missing social settings count the same as an empty address, so both pages are then treated
    // as absent.
    const bool facebook = social && !social->FacebookPage().empty();
    const bool instagram = social && !social->InstagramPage().empty();
    // Both buttons follow one rule: an object is made active before its button is shown, and one
    // without an address is only deactivated.
    for (auto [button, shown] : {std::pair{m_facebookButton, facebook}, std::pair{m_instagramButton, instagram}}) {
        if (!button) continue;
        button->Object().SetActive(shown);
        if (shown) button->ShowHideButton(true);
    }
    // One page is enough to keep the label; it goes only when both are absent.
    if (m_followLabel) m_followLabel->SetActive(facebook || instagram);
}

// Hides the screen first, then announces the restart before the loaded event, so handlers of the
// second run after those of the first.
void ComingSoonUiController::OnRestartClicked() {
    Hide();
    m_events->GameRestarted.Raise();
    m_events->OnGameLoaded.Raise();
}

void ComingSoonUiController::OnFacebookClicked() {
    if (m_configs->m_socialConfig) OpenPage(m_configs->m_socialConfig->FacebookPage());
}

void ComingSoonUiController::OnInstagramClicked() {
    if (m_configs->m_socialConfig) OpenPage(m_configs->m_socialConfig->InstagramPage());
}

// Checks the address itself, since the click handlers only make sure that the settings exist.
void ComingSoonUiController::OpenPage(const std::string& address) {
    if (address.empty()) {
        engine::Log::Warning("No address is set for this social page.");
        return;
    }
    engine::Engine::Get().GetPlatform().OpenUrl(address);
}

void ComingSoonUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_restartButton", m_restartButton)("m_facebookButton", m_facebookButton);
    v("m_instagramButton", m_instagramButton)("m_followLabel", m_followLabel);
}

} // namespace UI
