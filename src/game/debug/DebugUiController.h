#pragma once
// The testers' panel, opened and closed from the settings panel: jump to any
// level (through the normal level finish), show the level's colour-coded mask
// over the picture, force the hard mask, mark the three-star zones around the
// hint points, add coins, switch the pen visual and its colour, and switch two
// win-screen effects. It starts hidden with its level controls disabled; they
// come on at every level start and go off at every level finish.
//
// Template fields (besides the screen's): "m_prevLevelButton",
// "m_nextLevelButton", "m_addMoneyButton" (ButtonController), "m_levelSelector"
// (SliderController), "m_levelNumberText" (HeaderController),
// "m_TargetImageToggle", "m_ForceHardModeToggle", "m_ThreeStarsToggle",
// "m_pencilToggle", "m_newWinStarsToggle", "m_winConfettiToggle" (UiToggle),
// "m_pencilColorButton" (UiButton; its image shows the pen colour) - all "@path";
// "m_targetImageColor" [r, g, b, a], "m_addMoneyValue", "ThreeStarsZoneSprite"
// (template path of one zone marker, a sprite of radius 1 world unit), "m_panel"
// ("@path" of the panel's box) and "m_winLift" (how far the box rises while a solved
// level's win screen has its buttons up, so they stay free).
// The level manager comes from the container.
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/ui/BaseUiController.h"

namespace engine {
class Image;
class RectTransform;
class Template;
class UiButton;
class UiToggle;
} // namespace engine
class ButtonController;
class HeaderController;
class LevelManager;

namespace UI {

class SliderController;

class DebugUiController : public BaseUiController {
public:
    static constexpr const char* ZoneHolderName = "ThreeStarsZoneHolder";
    static constexpr int MaskSortingOrder = 2;

    LevelManager* m_levelManager = nullptr;
    ButtonController* m_prevLevelButton = nullptr;
    ButtonController* m_nextLevelButton = nullptr;
    SliderController* m_levelSelector = nullptr;
    HeaderController* m_levelNumberText = nullptr;
    engine::UiToggle* m_TargetImageToggle = nullptr;
    engine::UiToggle* m_ForceHardModeToggle = nullptr;
    engine::UiToggle* m_ThreeStarsToggle = nullptr;
    ButtonController* m_addMoneyButton = nullptr;
    engine::Color m_targetImageColor = engine::Color::White();
    int m_addMoneyValue = 5000;
    std::shared_ptr<engine::Template> ThreeStarsZoneSprite;
    engine::UiToggle* m_pencilToggle = nullptr;
    engine::UiButton* m_pencilColorButton = nullptr;
    engine::UiToggle* m_newWinStarsToggle = nullptr;
    engine::UiToggle* m_winConfettiToggle = nullptr;

    engine::RectTransform* m_panel = nullptr;
    float m_winLift = 0;

    bool isOn = false;
    float hintTouchRadius = 1;
    std::vector<engine::Vec2> hintPositions;
    engine::Ref<engine::SceneObject> threeStarsZoneHolder;
    engine::Ref<engine::SceneObject> pencil;
    engine::Color currentPencilColor;

    DebugUiController();

    void Init() override;
    void Show() override;
    void Hide() override;
    void Enable();
    void Disable();

    void OnLevelStarted();
    // The win screen's buttons come up under the box: it rises above them until the next level.
    void LiftForWin(bool lifted);
    void ToggleState(bool state);
    void SetTargetImage(const engine::Image* targetImage);
    void ToggleHardMode(bool state);

    void GetHintsData(const std::vector<engine::Vec2>& hintsPos, float radius);
    void ToggleThreeStars(bool state);
    void CreateThreeStarsZone();
    void DestroyThreeStarsZone();
    // The zone markers in place (not yet destroyed).
    std::vector<engine::SceneObject*> ThreeStarsZones() const;

    void OnPrevLevelClicked();
    void OnNextLevelClicked();
    void UpdateSelectedLevelNumber(float value);
    void SelectLevel(float num);

    void AddSoftCurrency();

    void PencilState(bool state);
    void PencilColor();
    void NewWinStars(bool state);
    void WinConfetti(bool state);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::optional<float> m_panelRestY; // the box's place when not lifted, read at the first lift
    void JumpTo(int levelNumber);
    void OnLevelFinished();
    engine::SceneObject* Holder();
    engine::SceneObject* FindPencil();

    engine::Container* m_container = nullptr;
};

} // namespace UI
