#pragma once
// The collect-coins screen: shows coins won (the progress store keeps them from
// that moment), and on collect flies them to the counter and announces them. In its collect-and-next form (a bonus reward) the
// bonus flow goes on once the first coin arrives; in its collect-only form (a
// video's coins) the back button is put away while it is up.
//
// Template fields (besides the screen's): "m_hintCount" (HeaderController: the
// amount), "m_buttonCollectAndNext", "m_buttonOnlyCollect" (ButtonController),
// "m_startCoinsFlyTransform" ("@path" of where the flight starts).
#include "game/ui/BaseUiController.h"

class ButtonController;
class HeaderController;

class HintsAddUiController : public UI::BaseUiController {
public:
    HeaderController* m_hintCount = nullptr;
    ButtonController* m_buttonCollectAndNext = nullptr;
    ButtonController* m_buttonOnlyCollect = nullptr;
    engine::SceneObject* m_startCoinsFlyTransform = nullptr;
    int coins = 0;
    bool m_isCollectAndNext = false;
    bool shouldShowBackButton = false;

    void Init() override;
    using BaseUiController::Show;
    void Show(int addCoins, bool value);
    void Hide() override;
    void Collect();
    void ApplyCoins();

    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;
};
