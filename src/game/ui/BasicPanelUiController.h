#pragma once
// The always-visible top bar: the back button, which acts on the top-most shown
// screen that registered back logic, and the coin counter, to which coin flights
// fly. The back button is up only while a shown screen has a back action for it:
// asked for before its screen registers, it comes with the registration, and it
// goes in the frame its screen goes.
//
// Template fields (besides the screen's): "m_backButton", "m_coins" ("@path"),
// "m_targetEffectPosition" ("@path" of the object coin flights end at),
// "m_effects" (EffectConfig asset; default: the configuration's).
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "game/ui/BaseUiController.h"

class ButtonController;
class CoinsController;
class EffectConfig;
class FlightEffect;

class BasicPanelUiController : public UI::BaseUiController {
public:
    std::shared_ptr<EffectConfig> m_effects;
    ButtonController* m_backButton = nullptr;
    CoinsController* m_coins = nullptr;
    engine::SceneObject* m_targetEffectPosition = nullptr;
    FlightEffect* m_flightEffect = nullptr;

    void Init() override;
    void SetButtonVisibleState(bool value);
    void SetButtonVisibleStateAnim(bool value);
    void SetButtonLogic(UI::BaseUiController* screen, std::function<void()> onClickBack);
    void OnButtonClicked();
    void PlayCoinEffect(engine::SceneObject* startTransform, int count);
    // The screens with back logic, in the order they first registered.
    size_t BackLogicCount() const { return m_backFuncOfPanels.size(); }

    void Awake() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    struct BackEntry {
        engine::Ref<UI::BaseUiController> screen; // a destroyed screen is never chosen
        std::function<void()> onClickBack;
    };
    // The shown registered screen a back click goes to; none when there is none.
    const BackEntry* Candidate() const;
    void ShowBackIfWanted();

    std::vector<BackEntry> m_backFuncOfPanels;
    bool m_backWanted = false;
    engine::Container* m_container = nullptr;
};
