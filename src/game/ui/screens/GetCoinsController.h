#pragma once
// The second offer when coins run short: a fixed gift of coins at once, shown
// with its amount. It comes up once no other popup covers it (the video offer
// opens on the same shortage), and only while the coins are still short.
//
// Template fields (besides the screen's): "m_closeButton", "m_getButton"
// (ButtonController), "m_amountText" (HeaderController).
#include "game/ui/BaseUiController.h"

class ButtonController;
class HeaderController;

namespace UI {

class GetCoinsController : public BaseUiController {
public:
    static constexpr int GiftCoins = 50;

    ButtonController* m_closeButton = nullptr;
    ButtonController* m_getButton = nullptr;
    HeaderController* m_amountText = nullptr;

    // The gift of the coin settings, GiftCoins without them.
    int Gift() const;
    void Init() override;
    // On a shortage: shown once no popup in front of it is up.
    void OnNotEnoughCoins();
    // Its buttons come up with it.
    void Show() override;
    void OnGetClicked();
    void OnCoinsRewarded(bool reward);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine ShowWhenUncovered();
    bool CoveredByPopup() const;
    bool m_waiting = false;
};

} // namespace UI
