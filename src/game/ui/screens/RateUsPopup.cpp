/*
 * Takes the rate prompt from its event to its closing. Show resets both buttons and starts the
 * wait for the close button, a chosen star makes the rate button usable, and Submit hides the
 * prompt whether or not a store page was opened. m_showing numbers the showings, so that a delayed
 * callback can recognise its own.
 */
#include "game/ui/screens/RateUsPopup.h"

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/ui/ButtonController.h"
#include "game/ui/SocialConfig.h"
#include "game/ui/StarsBar.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(RateUsPopup);

void RateUsPopup::Init() {
    if (m_stars) m_stars->Rated.Subscribe(this, &RateUsPopup::OnRated);
    if (m_rateButton) m_rateButton->OnClicked.Subscribe(this, &RateUsPopup::Submit);
    if (m_closeButton) m_closeButton->OnClicked.Subscribe(this, &RateUsPopup::HidePopup);
    if (m_events) m_events->ShowCustomRateUs.Subscribe(this, &RateUsPopup::ShowPopup);
    SetInstantlyVisible(false);
}

void RateUsPopup::Show() {
    BaseUiController::Show();
    auto* localization = m_configs ? m_configs->Localization() : nullptr;
    if (m_rateButton) {
        m_rateButton->ShowHideButtonInstant(true); // drawn, though not usable before a star
        m_rateButton->SetActive(false);
        m_rateButton->Localize(localization);
    }
    if (m_closeButton) m_closeButton->ShowHideButtonInstant(false);
    unsigned showing = ++m_showing;
    engine::Engine::Get().Delay(*this, kCloseDelay, [this, showing] {
        // Say the prompt is shown at 0 s, submitted at 1 s and shown again at 2 s. The first
        // callback, at 3 s, compares 1 with 2 and does nothing; the second brings the button up at
        // 5 s.
        if (IsShowed() && showing == m_showing && m_closeButton) m_closeButton->ShowHideButton(true);
    });
}

void RateUsPopup::OnRated() {
    if (!m_rateButton) return;
    m_rateButton->SetActive(true);
    m_rateButton->Localize(m_configs ? m_configs->Localization() : nullptr);
}

bool RateUsPopup::CanReview() const {
    // A rating of 4 passes and 3 does not; without a stars bar the answer is no.
    return m_stars && m_stars->Rating() > 3;
}

void RateUsPopup::Submit() {
    if (CanReview()) Review();
    Hide();
}

void RateUsPopup::Review() {
    // No store page is set: there is nowhere to go, and nothing is opened.
    if (!m_configs || !m_configs->m_socialConfig || m_configs->m_socialConfig->MarketPage().empty()) return;
    engine::Engine::Get().GetPlatform().OpenUrl(m_configs->m_socialConfig->MarketPage());
}

void RateUsPopup::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_stars", m_stars)("m_rateButton", m_rateButton)("m_closeButton", m_closeButton);
}

} // namespace UI
