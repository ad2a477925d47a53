#pragma once
// The offer when coins run short: watch a video for a random amount of coins,
// which then come through the collect screen.
//
// Template fields (besides the screen's): "m_videoButton", "m_backButton"
// (ButtonController), "m_coinsText" (HeaderController).
#include "game/ui/BaseUiController.h"

class ButtonController;
class HeaderController;

namespace UI {

class HintVideoUiController : public BaseUiController {
public:
    ButtonController* m_videoButton = nullptr;
    ButtonController* m_backButton = nullptr;
    HeaderController* m_coinsText = nullptr;
    int coinsAmount = 0;

    void Init() override;
    // Its buttons come up with it.
    void Show() override;
    void PickCoinsAmount();
    void OnVideoClicked();
    void OnHintRewarded(bool success);

    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace UI
