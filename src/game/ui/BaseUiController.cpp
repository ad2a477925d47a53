/*
 * Fades a screen's canvas group in and out and keeps its input state in step with the fade. Show
 * and Hide record the new state at once, adjust the drawing block and hand over to StartFade,
 * which keeps a single AnimCanvasGroup routine per screen. IsShowed therefore tells what was asked
 * for, not how far the fade has come. VisitFields supplies the canvas group, clips and managers
 * that the rest relies on, and the canvas group, clip player and event bus may each be absent.
 */
#include "game/ui/BaseUiController.h"

#include "engine/ClipAnimation.h"
#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/HeaderEvents.h"
#include "game/publisher/TalloController.h"
#include "game/ui/UiRefs.h"

namespace UI {

void BaseUiController::Show() {
    // Blocks only on the change from hidden to shown, and Hide unblocks only on the way back, so a
    // repeated Show still needs just one Hide.
    if (!m_isShowed && m_blockDraw && m_data) m_data->BlockDraw();
    m_isShowed = true;
    StartFade(true);
}

void BaseUiController::Hide() {
    if (m_isShowed && m_blockDraw && m_data) m_data->UnblockDraw();
    m_isShowed = false;
    StartFade(false);
}

void BaseUiController::StartFade(bool isShow) {
    // A new fade replaces a running one, so a quick Show then Hide cannot end shown.
    if (m_fade.Running()) Object().StopRoutine(m_fade);
    if (Object().ActiveInHierarchy()) m_fade = Object().StartRoutine(AnimCanvasGroup(isShow));
}

void BaseUiController::SetInstantlyVisible(bool isShow) {
    if (CanSetCanvasState(isShow)) m_canvasGroup->SetAlpha(isShow ? 1.f : 0.f);
}

// Does the setting as well as the test: the result only says whether there is a canvas group, so
// callers may touch its alpha.
bool BaseUiController::CanSetCanvasState(bool value) {
    if (!m_canvasGroup) return false;
    m_canvasGroup->SetInteractable(value);
    m_canvasGroup->SetBlocksRaycasts(value);
    return true;
}

// True means there is a clip player, even if the clip name is empty and nothing was started.
bool BaseUiController::PlayAnimClip(bool isShow) {
    if (!m_anim) return false;
    if (m_anim->IsPlaying()) m_anim->Stop();
    const std::string& clip = isShow ? m_showPanelAnim : m_hidePanelAnim;
    if (!clip.empty()) m_anim->Play(clip);
    return true;
}

void BaseUiController::SetCanvasGroupValue(bool value, engine::CanvasGroup* group) {
    if (!group) return;
    group->SetAlpha(value ? 1.f : 0.f);
    group->SetInteractable(value);
    group->SetBlocksRaycasts(value);
}

void BaseUiController::SwitchState(bool isTrue, engine::CanvasGroup* first, engine::CanvasGroup* second) {
    SetCanvasGroupValue(isTrue, first);
    SetCanvasGroupValue(!isTrue, second);
}

void BaseUiController::RegisterBackLogic(bool backButtonVisible) {
    if (!m_events || !m_events->HeaderPanelEvents) return;
    // Visibility goes first: the top bar remembers the wish and shows the button once the logic
    // below is registered.
    m_events->HeaderPanelEvents->BackButtonVisible.Raise(backButtonVisible);
    m_events->HeaderPanelEvents->SetBackButtonLogic.Raise(this, [this] { OnClickBack(); });
}

engine::Coroutine BaseUiController::AnimCanvasGroup(bool isShow) {
    if (!m_canvasGroup) co_return;
    float target = isShow ? 1.f : 0.f;
    float duration = isShow ? m_showPanelTime : m_hidePanelTime;
    if (isShow) {
        m_canvasGroup->SetAlpha(0);
        // Until the fade ends nothing here takes a tap, and a tap does not fall
        // through to the screen behind either.
        m_canvasGroup->SetInteractable(false);
        m_canvasGroup->SetBlocksRaycasts(true);
    }
    // Read after the reset above, so a show starts from 0, while a hide that interrupts a show at
    // 0.6 fades down from 0.6 without a jump.
    float start = m_canvasGroup->Alpha();
    PlayAnimClip(isShow);
    if (!isShow) {
        // Input goes off before the wait, so the screen takes no taps while its hide clip plays;
        // the fade follows the clip.
        CanSetCanvasState(false);
        if (m_anim) {
            auto ended = [this] { return !m_anim->IsPlaying(); };
            co_await engine::WaitUntil{ended};
        }
    }
    auto& time = engine::Engine::Get().Time();
    // With a duration of 0.2 and frames of 0.08 seconds the alpha goes 0, 0.4, 0.8 and is then set
    // to 1 below. A duration of 0 skips the loop, and with it the division.
    for (float elapsed = 0; elapsed < duration;) {
        m_canvasGroup->SetAlpha(engine::Lerp(start, target, elapsed / duration));
        elapsed += time.DeltaTime();
        co_await engine::NextFrame{};
    }
    m_canvasGroup->SetAlpha(target);
    if (isShow) CanSetCanvasState(true);
}

void BaseUiController::Awake() {
    SetInstantlyVisible(false);
}

void BaseUiController::VisitFields(engine::FieldVisitor& v) {
    v.SetStore(&ProjectContext::Store());
    v("m_canvasGroup", m_canvasGroup, engine::OrOwn{})("m_anim", m_anim, engine::OrOwn{});
    v("m_showPanelTime", m_showPanelTime)("m_hidePanelTime", m_hidePanelTime);
    v("m_showPanelAnim", m_showPanelAnim)("m_hidePanelAnim", m_hidePanelAnim)("m_blockDraw", m_blockDraw);
    m_events = v.Resolve<EventManager>();
    m_configs = v.Resolve<ConfigManager>();
    m_data = v.Resolve<DataManager>();
    m_tallo = v.Resolve<TalloController>();
}

} // namespace UI
