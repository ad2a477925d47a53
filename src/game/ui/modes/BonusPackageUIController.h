#pragma once
// The package screen: several packages of different colours, one of which the
// player takes for a rewarded video; declining comes a little later.
//
// Template fields (besides the screen's): "m_packages" (array of
// {"m_item": "@path", "m_button": "@path"}), "m_skipButton".
#include <vector>

#include "engine/Coroutine.h"
#include "game/ui/BaseUiController.h"

namespace engine {
class UiButton;
}
class ButtonController;

namespace UI {
namespace Elements {
class PackageItem;
}

class BonusPackageUIController : public BaseUiController {
public:
    class PackageButton {
    public:
        Elements::PackageItem* m_item = nullptr;
        engine::UiButton* m_button = nullptr;
        int Skin = 0;
        Elements::PackageItem* Item() const { return m_item; }
        engine::UiButton* Button() const { return m_button; }
    };

    std::vector<PackageButton> m_packages;
    ButtonController* m_skipButton = nullptr;
    bool hiddenBanner = false;
    bool packageWon = false; // this showing's package was won; no second choice

    void Init() override;
    void Show() override;
    void Hide() override;
    void OnPackClicked(PackageButton& package);
    void OnPackageCollected();
    void NoThanks();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine SkipAfterDelay(float delay, unsigned showing);
    unsigned m_showing = 0; // numbers each showing, so a late wait does nothing
};

} // namespace UI
