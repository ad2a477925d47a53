#pragma once
// The game's own rate prompt: five stars; the rate button works once a star is
// chosen; four or five stars open the store page, fewer just close. The close
// button comes up 3 real seconds after the prompt shows.
//
// Template fields (besides the screen's): "m_stars" (StarsBar "@path"),
// "m_rateButton", "m_closeButton" (ButtonController "@path").
#include "game/ui/BaseUiController.h"

class ButtonController;

namespace UI {
namespace Elements {
class StarsBar;
}

class RateUsPopup : public BaseUiController {
public:
    static constexpr double kCloseDelay = 3; // wall-clock seconds

    Elements::StarsBar* m_stars = nullptr;
    ButtonController* m_rateButton = nullptr;
    ButtonController* m_closeButton = nullptr;

    void Init() override;
    void Show() override;
    void OnRated();
    bool CanReview() const;
    void Submit();
    void Review();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void ShowPopup() { Show(); }
    void HidePopup() { Hide(); }
    // Each showing has its own close-button wait; an older one never shows it early.
    unsigned m_showing = 0;
};

} // namespace UI
