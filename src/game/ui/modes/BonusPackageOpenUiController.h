#pragma once
// Shows a won package (from the package screen, or a first challenge win), opens
// it and pays its coins; ends once the coins are collected.
//
// Template fields (besides the screen's): "m_package" ("@path" of a
// PackageItem), "m_openButton", "m_coinsDelay" (seconds, default 0.5).
#include "engine/Coroutine.h"
#include "game/ui/BaseUiController.h"

class ButtonController;

namespace UI {
namespace Elements {
class PackageItem;
}

class BonusPackageOpenUiController : public BaseUiController {
public:
    Elements::PackageItem* m_package = nullptr;
    ButtonController* m_openButton = nullptr;
    float m_coinsDelay = 0.5f;
    int coins = 0;

    void Init() override;
    using BaseUiController::Show;
    void Show(int coinsCount, bool showFly);
    void Hide() override;
    void Open();
    void EndScreen();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine PayAfterDelay(float delay);
};

} // namespace UI
