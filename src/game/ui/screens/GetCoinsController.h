#pragma once
// The second offer when coins run short: a fixed gift of coins at once.
//
// Template fields (besides the screen's): "m_closeButton", "m_getButton"
// (ButtonController).
#include "game/ui/BaseUiController.h"

class ButtonController;

namespace UI {

class GetCoinsController : public BaseUiController {
public:
    static constexpr int GiftCoins = 50;

    ButtonController* m_closeButton = nullptr;
    ButtonController* m_getButton = nullptr;

    void Init() override;
    // Its buttons come up with it.
    void Show() override;
    void OnGetClicked();
    void OnCoinsRewarded(bool reward);

    void Deserialize(const nlohmann::json& fields, engine::TemplateContext& ctx) override;
};

} // namespace UI
