#pragma once
// The connection popup, in a no-connection and a bad-connection variant, each
// with its own content, OK and close buttons; titles, body, icon and OK tint
// come from the variant's ConnectionErrorConfig in the screen settings.
//
// Template fields (besides the screen's): "m_header", "m_text" (HeaderController
// "@path"), "m_okButtonNoConnection", "m_okButtonBadConnection",
// "m_closeNoConnection", "m_closeBadConnection" (ButtonController "@path"),
// "m_icon", "m_okButtonBackground" (UiImage "@path"), "m_noConnection",
// "m_badConnection" ("@path" of each variant's content).
#include <initializer_list>

#include "game/ui/BaseUiController.h"

namespace engine {
class UiImage;
}
class ButtonController;
class ConnectionErrorConfig;
class HeaderController;

namespace UI {

class ConnectionErrorUiController : public BaseUiController {
public:
    HeaderController* m_header = nullptr;
    HeaderController* m_text = nullptr;
    ButtonController* m_okButtonNoConnection = nullptr;
    ButtonController* m_okButtonBadConnection = nullptr;
    ButtonController* m_closeNoConnection = nullptr;
    ButtonController* m_closeBadConnection = nullptr;
    engine::UiImage* m_icon = nullptr;
    engine::UiImage* m_okButtonBackground = nullptr;
    engine::SceneObject* m_noConnection = nullptr;
    engine::SceneObject* m_badConnection = nullptr;

    bool IsShown() const { return isShown; }

    void Init() override;
    void SetError(const ConnectionErrorConfig* config);
    void ShowNoConnection();
    void ShowBadConnection();
    void HideNoConnection();
    void HideBadConnection();
    void Show() override;
    void Hide() override;

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void ShowVariant(const ConnectionErrorConfig* config, engine::SceneObject* content,
                     std::initializer_list<ButtonController*> buttons);
    void HideVariant(engine::SceneObject* content);
    bool isShown = false;
};

} // namespace UI
