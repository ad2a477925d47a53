/*
 * Fills and toggles one popup that serves two connection errors. Events call ShowNoConnection() or
 * ShowBadConnection(), which pick their settings and go through ShowVariant(); the OK and close
 * buttons lead to the matching hide method and HideVariant(). Both variants share the header,
 * text, icon and OK background, so the settings are applied before the screen is shown. isShown
 * keeps repeated calls from reaching the base screen.
 */
#include "game/ui/screens/ConnectionErrorUiController.h"

#include "engine/Template.h"
#include "engine/ui/Graphic.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiConfig.h"
#include "game/ui/UiRefs.h"
#include "game/ui/screens/ConnectionErrorConfig.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ConnectionErrorUiController);

void ConnectionErrorUiController::Init() {
    for (auto* button : {m_okButtonNoConnection, m_closeNoConnection})
        if (button) button->OnClicked.Subscribe(this, &ConnectionErrorUiController::HideNoConnection);
    for (auto* button : {m_okButtonBadConnection, m_closeBadConnection})
        if (button) button->OnClicked.Subscribe(this, &ConnectionErrorUiController::HideBadConnection);
    if (m_events) {
        m_events->ShowNoConnectionPopUp.Subscribe(this, &ConnectionErrorUiController::ShowNoConnection);
        m_events->ShowBadConnectionPopUp.Subscribe(this, &ConnectionErrorUiController::ShowBadConnection);
    }
    // Switches both contents off at the start. With isShown at its initial false, Hide() returns
    // early, so the base screen's Hide() does not run here.
    HideBadConnection();
    HideNoConnection();
}

// Null settings leave the shared parts as they were; ShowVariant() still opens the popup.
void ConnectionErrorUiController::SetError(const ConnectionErrorConfig* config) {
    if (!config) return;
    if (m_icon) m_icon->SetImage(config->Icon());
    if (m_header) {
        m_header->ChangeVisual(config->HeaderColor(), m_configs ? m_configs->Localization() : nullptr);
        m_header->ChangeHeader(config->HeaderText());
    }
    if (m_text) m_text->ChangeHeader(config->Text());
    if (m_okButtonBackground) m_okButtonBackground->SetColor(config->OkButtonColor());
}

void ConnectionErrorUiController::ShowVariant(const ConnectionErrorConfig* config,
                                              engine::SceneObject* content,
                                              std::initializer_list<ButtonController*> buttons) {
    SetError(config);
    Show();
    // Has to come before the button loop: buttons woken by this call start unshown, which would
    // undo an earlier showing.
    if (content) content->SetActive(true);
    // Buttons wake unshown with their content; the variant's are up whenever it is.
    for (auto* button : buttons)
        if (button) button->ShowHideButtonInstant(true);
}

void ConnectionErrorUiController::HideVariant(engine::SceneObject* content) {
    if (content) content->SetActive(false);
    Hide();
}

void ConnectionErrorUiController::ShowNoConnection() {
    // Null when the configs or their UI settings are missing. get() only lends the pointer for the
    // call; the UI settings keep their hold on the object.
    ShowVariant(m_configs && m_configs->m_ui ? m_configs->m_ui->m_noConnectionError.get() : nullptr,
                m_noConnection, {m_okButtonNoConnection, m_closeNoConnection});
}

void ConnectionErrorUiController::ShowBadConnection() {
    ShowVariant(m_configs && m_configs->m_ui ? m_configs->m_ui->m_badConnectionError.get() : nullptr,
                m_badConnection, {m_okButtonBadConnection, m_closeBadConnection});
}

void ConnectionErrorUiController::HideNoConnection() {
    HideVariant(m_noConnection);
}
void ConnectionErrorUiController::HideBadConnection() {
    HideVariant(m_badConnection);
}

// If both error events come in a row, the base Show() runs once, while ShowVariant() still applies
// the second variant's settings and content.
void ConnectionErrorUiController::Show() {
    if (isShown) return;
    isShown = true;
    BaseUiController::Show();
}

// Closing a popup that is already closed stops here, after HideVariant() has switched the content
// off.
void ConnectionErrorUiController::Hide() {
    if (!isShown) return;
    isShown = false;
    BaseUiController::Hide();
}

void ConnectionErrorUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_header", m_header)("m_text", m_text)("m_okButtonNoConnection", m_okButtonNoConnection);
    v("m_okButtonBadConnection", m_okButtonBadConnection)("m_closeNoConnection", m_closeNoConnection);
    v("m_closeBadConnection", m_closeBadConnection)("m_icon", m_icon);
    v("m_okButtonBackground", m_okButtonBackground)("m_noConnection", m_noConnection);
    v("m_badConnection", m_badConnection);
}

} // namespace UI
