/*
 * Runs the testers' panel: Init wires the controls and the game's events to handlers, which then
 * act through the data manager, the configurations or further events. A level jump stores the
 * number wanted and finishes the current level, leaving the usual finish to bring up the next one.
 * The mask handlers work on the current level's target renderer, while the star zones are markers
 * under one holder object, placed from the last hint points received. VisitFields has to fill the
 * fields before Init, because a control that is null there gets no handler.
 */
#include "game/debug/DebugUiController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/core/HeaderEvents.h"
#include "game/drawing/Pencil.h"
#include "game/drawing/TrailDraw.h"
#include "game/levels/LevelManager.h"
#include "game/publisher/TalloController.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/SliderController.h"
#include "game/ui/UiConfig.h"
#include "game/ui/UiRefs.h"
#include "game/ui/screens/WinUiController.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(DebugUiController);

namespace {

// The first component of this type among the scene's active objects.
template <typename T> T* FindInScene(engine::Scene& scene) {
    // ForEachActive is not stopped early, so the null check is what keeps the first match instead
    // of the last. An object that is inactive is not visited, and the result is then null.
    T* found = nullptr;
    scene.ForEachActive([&](engine::SceneObject& o) {
        if (!found) found = o.GetComponent<T>();
    });
    return found;
}

// A toggle absent from the template is skipped, so a panel can be built without it.
template <typename T, typename H> void OnToggle(engine::UiToggle* toggle, T* owner, H handler) {
    if (toggle) toggle->OnValueChanged.Subscribe(owner, handler);
}

template <typename T, typename H> void OnClick(ButtonController* button, T* owner, H handler) {
    if (button) button->OnClicked.Subscribe(owner, handler);
}

// A missing toggle counts as off.
bool IsOn(const engine::UiToggle* toggle) {
    return toggle && toggle->IsOn();
}

// Prefers the graphic the button itself tints, then one on the button's own object; null when
// there is neither, so callers must check.
engine::Graphic* ImageOf(engine::UiButton* button) {
    if (!button) return nullptr;
    if (auto* graphic = button->TargetGraphic()) return graphic;
    return button->Object().GetComponent<engine::Graphic>();
}

} // namespace

DebugUiController::DebugUiController() {
    m_showPanelTime = 0.2f;
    m_hidePanelTime = 0.1f;
}

// Needs the fields already filled. The panel is put into its hidden, disabled state before it
// subscribes to game events, so a request that arrives later starts from a known state.
void DebugUiController::Init() {
    OnClick(m_prevLevelButton, this, &DebugUiController::OnPrevLevelClicked);
    OnClick(m_nextLevelButton, this, &DebugUiController::OnNextLevelClicked);
    OnClick(m_addMoneyButton, this, &DebugUiController::AddSoftCurrency);
    if (m_addMoneyButton) m_addMoneyButton->SetTextValue(m_addMoneyValue);
    // The toggle shows the configuration's state before its handler listens, so nothing is raised now.
    if (m_ForceHardModeToggle && m_configs)
        m_ForceHardModeToggle->SetIsOnWithoutNotify(m_configs->forceHardMode);
    OnToggle(m_ForceHardModeToggle, this, &DebugUiController::ToggleHardMode);
    OnToggle(m_TargetImageToggle, this, &DebugUiController::ToggleState);
    OnToggle(m_ThreeStarsToggle, this, &DebugUiController::ToggleThreeStars);
    OnToggle(m_pencilToggle, this, &DebugUiController::PencilState);
    OnToggle(m_newWinStarsToggle, this, &DebugUiController::NewWinStars);
    OnToggle(m_winConfettiToggle, this, &DebugUiController::WinConfetti);
    if (m_pencilColorButton) m_pencilColorButton->OnClick.Subscribe(this, &DebugUiController::PencilColor);
    if (m_levelSelector) {
        m_levelSelector->DragMoved.Subscribe(this, &DebugUiController::UpdateSelectedLevelNumber);
        m_levelSelector->DragEnded.Subscribe(this, &DebugUiController::SelectLevel);
    }

    // Makes the zone holder up front; later calls reuse it unless it was destroyed.
    Holder();

    // The slider works in zero-based level numbers: 50 levels give a range of 0 to 49. With no
    // levels or no level manager both ends are 0, so the maximum never falls below the minimum.
    int count = m_levelManager ? m_levelManager->LevelCount() : 0;
    if (m_levelSelector) {
        m_levelSelector->SetMinValue(0);
        m_levelSelector->SetMaxValue(static_cast<float>(count > 0 ? count - 1 : 0));
    }
    UpdateSelectedLevelNumber(0);
    Disable();
    SetInstantlyVisible(false);

    // Without the event manager the controls keep their handlers, but the panel follows neither
    // show requests nor level starts.
    if (!m_events) return;
    m_events->DebugShowRequested.Subscribe(this, &DebugUiController::Show);
    m_events->DebugHideRequested.Subscribe(this, &DebugUiController::Hide);
    m_events->GetHintsData.Subscribe(this, &DebugUiController::GetHintsData);
    // Both game modes have their own event set. Subscribing to the two of them keeps the mask, the
    // box and the level controls in step whichever mode is current.
    for (auto* set : {m_events->NormalGameEvents.get(), m_events->ChallengeGameEvents.get()}) {
        set->OnLevelStarted.Subscribe(this, &DebugUiController::OnLevelStarted);
        set->OnLineGood.Subscribe(*this, [this] { LiftForWin(true); });
        set->ChangedTargetImage.Subscribe(this, &DebugUiController::SetTargetImage);
        set->OnLevelFinished.Subscribe(this, &DebugUiController::OnLevelFinished);
        set->EndedGameMode.Subscribe(this, &DebugUiController::DestroyThreeStarsZone);
    }
    m_events->ShowHome.Subscribe(this, &DebugUiController::DestroyThreeStarsZone);
}

// ---- Showing ----

void DebugUiController::Show() {
    BaseUiController::Show();
    // One banner hide while shown, however often the panel is asked to show.
    if (!isOn && m_tallo) m_tallo->HideBanner();
    isOn = true;
}

// The old state is kept before the flag is cleared: a hide request while the panel is already
// closed must not bring up a banner that this panel did not hide.
void DebugUiController::Hide() {
    bool wasOn = isOn;
    isOn = false;
    BaseUiController::Hide();
    if (wasOn && m_tallo) m_tallo->ShowBanner();
}

// Level numbers start at 0, so the previous button stays off on the first level, where there is
// nothing to go back to.
void DebugUiController::Enable() {
    if (m_prevLevelButton) m_prevLevelButton->SetActive(m_data && m_data->LevelNumber() > 0);
    if (m_nextLevelButton) m_nextLevelButton->SetActive(true);
    if (m_levelSelector) m_levelSelector->SetActive(true);
}

void DebugUiController::Disable() {
    if (m_prevLevelButton) m_prevLevelButton->SetActive(false);
    if (m_nextLevelButton) m_nextLevelButton->SetActive(false);
    if (m_levelSelector) m_levelSelector->SetActive(false);
}

// Turns the level controls off until OnLevelStarted enables them again, and removes the markers,
// which belong to the finished level's hints.
void DebugUiController::OnLevelFinished() {
    Disable();
    DestroyThreeStarsZone();
}

// ---- The mask ----

void DebugUiController::LiftForWin(bool lifted) {
    // The rest height is read on the first call, even one that only lowers the box, and each later
    // position is computed from it, so repeated lifts do not add up. With a rest height of -100
    // and a lift of 300, any number of lifts gives 200 and lowering gives -100 again.
    if (!m_panel) return;
    if (!m_panelRestY) m_panelRestY = m_panel->AnchoredPosition().y;
    m_panel->SetAnchoredPosition({m_panel->AnchoredPosition().x, *m_panelRestY + (lifted ? m_winLift : 0)});
}

// Lowers the box first, which needs no level data, then fits the slider, the mask and the level
// buttons to the new level.
void DebugUiController::OnLevelStarted() {
    LiftForWin(false);
    if (!m_data) return;
    if (m_levelSelector) m_levelSelector->SetValue(static_cast<float>(m_data->LevelNumber()));
    LevelData level = m_data->CurrentLevel();
    // The mask becomes a child of the picture at local zero, so it lies on the picture and moves
    // with it. This is repeated at each start because the renderer comes from the current level's
    // data.
    if (!level.IsEmpty() && level.targetTextureRenderer) {
        auto* mask = level.targetTextureRenderer;
        mask->Object().SetParent(level.baseImage.Get());
        mask->Object().SetLocalPosition({0, 0, 0});
        mask->SetColor(m_targetImageColor);
        mask->SetSortingOrder(MaskSortingOrder);
    }
    // At a level start the mask is visible only if its toggle is on and the panel is open.
    ToggleState(IsOn(m_TargetImageToggle) && isOn);
    Enable();
}

// Switches only the renderer, so the image and colour set earlier are still there when the mask is
// turned on again.
void DebugUiController::ToggleState(bool state) {
    if (!m_data) return;
    LevelData level = m_data->CurrentLevel();
    if (level.IsEmpty() || !level.targetTextureRenderer) return;
    level.targetTextureRenderer->SetEnabled(state);
}

// The event carries a bare pointer, while the renderer is given shared ownership. The pointer is
// therefore matched against the level's own two textures to share the existing owner; null clears
// the image.
void DebugUiController::SetTargetImage(const engine::Image* targetImage) {
    if (!m_data) return;
    LevelData level = m_data->CurrentLevel();
    if (level.IsEmpty() || !level.targetTextureRenderer) return;
    std::shared_ptr<const engine::Image> shown;
    if (!targetImage)
        shown = nullptr;
    else if (targetImage == level.targetTexture.get())
        shown = level.targetTexture;
    else if (targetImage == level.hardTargetTexture.get())
        shown = level.hardTargetTexture;
    else
        shown =
            std::make_shared<const engine::Image>(*targetImage); // someone else's mask: a copy outlives it
    level.targetTextureRenderer->SetImage(std::move(shown));
}

// Does not touch the renderer itself: the raised event comes back through SetTargetImage, and
// other listeners of the current mode get the same mask. The local level stays alive during the
// raise, and with it its hold on the texture behind the bare pointer.
void DebugUiController::ToggleHardMode(bool state) {
    if (!m_configs || !m_events || !m_data) return;
    m_configs->forceHardMode = state;
    LevelData level = m_data->CurrentLevel();
    const auto& mask = m_configs->forceHardMode ? level.hardTargetTexture : level.targetTexture;
    m_events->CurrentGameEvents->ChangedTargetImage.Raise(mask.get());
}

// ---- Three-star zones ----

engine::SceneObject* DebugUiController::Holder() {
    // The holder is made again in the active scene if the earlier one has been destroyed, so
    // callers can use the result without a null check.
    if (!threeStarsZoneHolder || threeStarsZoneHolder->IsDestroyed()) {
        threeStarsZoneHolder = &engine::Engine::Get().ActiveScene().CreateObject(ZoneHolderName);
    }
    return threeStarsZoneHolder.Get();
}

// The points and radius are stored even while the toggle is off, so that switching it on later can
// place the markers without a new event.
void DebugUiController::GetHintsData(const std::vector<engine::Vec2>& hintsPos, float radius) {
    hintPositions = hintsPos;
    hintTouchRadius = radius;
    if (IsOn(m_ThreeStarsToggle))
        CreateThreeStarsZone();
    else
        DestroyThreeStarsZone();
}

void DebugUiController::ToggleThreeStars(bool state) {
    if (state)
        CreateThreeStarsZone();
    else
        DestroyThreeStarsZone();
}

void DebugUiController::CreateThreeStarsZone() {
    // Checked before Holder is called, so a missing template costs a warning and nothing else
    // changes.
    if (!ThreeStarsZoneSprite) {
        engine::Log::Warning("The debug panel has no three-star zone marker template.");
        return;
    }
    auto* holder = Holder();
    for (engine::Vec2 point : hintPositions) {
        // Each marker is created without a parent, placed and scaled there, and only then attached
        // to the holder.
        auto* marker = ThreeStarsZoneSprite->Instantiate(holder->GetScene(), nullptr, m_container);
        marker->SetPosition({point.x, point.y, 0});
        marker->SetLocalRotation(0);
        // Multiplies the template's own scale instead of replacing it. A template scale of 1 with
        // a touch radius of 2.5 gives 2.5, which turns the sprite's radius of one world unit into
        // 2.5 units.
        engine::Vec3 scale = marker->LocalScale();
        marker->SetLocalScale(
            {scale.x * hintTouchRadius, scale.y * hintTouchRadius, scale.z * hintTouchRadius});
        marker->SetParent(holder, true);
    }
}

// Removes the markers but keeps the holder for the next set.
void DebugUiController::DestroyThreeStarsZone() {
    if (!threeStarsZoneHolder) return;
    for (auto* child : threeStarsZoneHolder->Children())
        child->Destroy();
}

// A destroyed marker may still be listed among the holder's children, so those are filtered out
// here.
std::vector<engine::SceneObject*> DebugUiController::ThreeStarsZones() const {
    std::vector<engine::SceneObject*> zones;
    if (!threeStarsZoneHolder) return zones;
    for (auto* child : threeStarsZoneHolder->Children())
        if (!child->IsDestroyed()) zones.push_back(child);
    return zones;
}

// ---- Level jumps ----

void DebugUiController::JumpTo(int levelNumber) {
    // The number is zero-based. It and the restart flag are stored before anything is raised, so
    // that listeners of the finish already see where to go. The flag is set only when the normal
    // mode's event set is current.
    if (!m_data || !m_events) return;
    m_data->NextLevelNumber = levelNumber;
    // Straight to the level asked for, as after a replay: no challenge unlock, bonus
    // level or offer of the after-level flow comes in between.
    if (m_events->CurrentGameEvents == m_events->NormalGameEvents.get()) m_data->IsRestarting = true;
    m_events->BonusLevelFinished.Raise();
    m_events->FinishLevel();
}

void DebugUiController::OnPrevLevelClicked() {
    // Below the first level there is no level to load: the game would stop with none on screen.
    if (!m_data || m_data->LevelNumber() <= 0) return;
    JumpTo(m_data->LevelNumber() - 1);
}

void DebugUiController::OnNextLevelClicked() {
    if (m_data) JumpTo(m_data->LevelNumber() + 1);
}

// The text counts from 1 while the slider counts from 0: a value of 4 reads as 5.
void DebugUiController::UpdateSelectedLevelNumber(float value) {
    if (m_levelNumberText) m_levelNumberText->SetOnlyValue(engine::RoundToInt(value + 1));
}

// Uses the slider value without the added 1. Letting go at 3.6 jumps to level number 4, which the
// text shows as 5.
void DebugUiController::SelectLevel(float num) {
    JumpTo(engine::RoundToInt(num));
}

// ---- Coins ----

void DebugUiController::AddSoftCurrency() {
    // The balance changes first and the effect is only raised afterwards, so the coins are added
    // even when no header events exist. A balance of 200 with the default value becomes 5200. The
    // flight starts from the button, or from the panel's object if there is no button.
    if (!m_data) return;
    m_data->SetCoins(m_data->Coins() + m_addMoneyValue);
    if (m_events && m_events->HeaderPanelEvents)
        m_events->HeaderPanelEvents->PlayCoinsFlightEffect.Raise(
            m_addMoneyButton ? &m_addMoneyButton->Object() : &Object(), m_addMoneyValue);
}

// ---- The pen and the win screen ----

engine::SceneObject* DebugUiController::FindPencil() {
    // The pen is cached because the search covers active objects only. It is taken as the first
    // child of the trail object, so it can be found even while switched off itself, as long as the
    // trail is active.
    if (pencil && !pencil->IsDestroyed()) return pencil.Get();
    pencil.Reset();
    auto* trail = FindInScene<TrailDraw>(Object().GetScene());
    if (!trail || trail->Object().Children().empty()) return nullptr;
    pencil = trail->Object().Children().front();
    return pencil.Get();
}

// The colour button follows the toggle even when no pen is found.
void DebugUiController::PencilState(bool state) {
    if (auto* pen = FindPencil()) pen->SetActive(state);
    if (m_pencilColorButton) m_pencilColorButton->Object().SetActive(state);
}

// The button's image is the record of the current colour, not the pen. Green turns to blue and
// blue to green; another colour is written back unchanged. Without a pen the image still switches.
void DebugUiController::PencilColor() {
    auto* image = ImageOf(m_pencilColorButton);
    if (!image) return;
    currentPencilColor = image->GetColor();
    auto* pen = FindPencil();
    auto* look = pen ? pen->GetComponent<Pencil>() : nullptr;
    if (currentPencilColor == engine::Color::Green()) {
        currentPencilColor = engine::Color::Blue();
        if (look) look->ApplyBlueColor();
    } else if (currentPencilColor == engine::Color::Blue()) {
        currentPencilColor = engine::Color::Green();
        if (look) look->ApplyGreenColor();
    }
    image->SetColor(currentPencilColor);
}

// The win screen is looked up at each change, so no pointer to it is held between scenes.
void DebugUiController::NewWinStars(bool state) {
    auto* win = FindInScene<WinUiController>(Object().GetScene());
    if (win && win->additionalStarsEffect) win->additionalStarsEffect->SetActive(state);
}

void DebugUiController::WinConfetti(bool state) {
    if (auto* win = FindInScene<WinUiController>(Object().GetScene())) win->isConfettiEffect = state;
}

// The container is kept because the zone markers are instantiated from it long after this visit.
void DebugUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    m_container = v.GetContainer();
    m_levelManager = v.Resolve<LevelManager>();
    v("m_prevLevelButton", m_prevLevelButton)("m_nextLevelButton", m_nextLevelButton);
    v("m_addMoneyButton", m_addMoneyButton);
    v("m_levelSelector", m_levelSelector)("m_panel", m_panel)("m_winLift", m_winLift);
    v("m_levelNumberText", m_levelNumberText);
    v("m_TargetImageToggle", m_TargetImageToggle)("m_ForceHardModeToggle", m_ForceHardModeToggle);
    v("m_ThreeStarsToggle", m_ThreeStarsToggle)("m_pencilToggle", m_pencilToggle);
    v("m_newWinStarsToggle", m_newWinStarsToggle);
    v("m_winConfettiToggle", m_winConfettiToggle)("m_pencilColorButton", m_pencilColorButton);
    v("m_targetImageColor", m_targetImageColor)("m_addMoneyValue", m_addMoneyValue);
    v("ThreeStarsZoneSprite", ThreeStarsZoneSprite);
}

} // namespace UI
