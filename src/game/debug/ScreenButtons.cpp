/*
 * Works out which buttons and controls can be pressed now and gives input scripts the commands to
 * press or await one. ShownScreens orders the visible screens front to back, and the searches walk
 * each screen's object tree in that order, passing over inactive branches and buttons still
 * appearing. ClickStep waits for such a button and then plays a tap at its centre over two frames,
 * while ShownStep only reports when it appeared. RegisterClickCommand has to run before a script
 * can use either command.
 */
#include "game/debug/ScreenButtons.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/headless/InputScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TransitionEffect.h"
#include "game/debug/AutoPlayer.h"
#include "game/ui/BaseUiController.h"
#include "game/ui/ButtonController.h"

namespace autoplay {

namespace {

// Shown or, as the header bar, made visible and interactive at once without a showing.
bool OnScreen(const UI::BaseUiController& screen) {
    // The margin below 1 lets a fade that ends just short of full opacity count as visible.
    if (screen.IsShowed()) return true;
    const auto* group = screen.m_canvasGroup;
    return group && group->Alpha() > 0.99f && group->Interactable();
}

// An inactive object hides its whole subtree, but one that merely takes no input does not: its
// children are still searched. A game button must also be fully shown, while other selectables
// need only be interactable.
void CollectControls(engine::SceneObject& object, const std::string& screen, std::vector<Control>& out) {
    if (!object.ActiveSelf()) return;
    auto* selectable = object.GetComponent<engine::Selectable>();
    if (selectable && selectable->IsInteractable()) {
        auto* button = object.GetComponent<ButtonController>();
        if (!button || FullyShown(*button)) out.push_back({screen, object.Name(), selectable});
    }
    for (auto* child : object.Children()) CollectControls(*child, screen, out);
}

} // namespace

// Screens on screen, front first.
std::vector<UI::BaseUiController*> ShownScreens(engine::Scene& scene) {
    std::vector<std::pair<int, UI::BaseUiController*>> shown;
    for (auto* root : scene.Roots()) {
        // Only components on root objects count as screens; one nested deeper is not found.
        if (!root->ActiveInHierarchy()) continue;
        auto* screen = root->GetComponent<UI::BaseUiController>();
        if (!screen || !OnScreen(*screen)) continue;
        auto* canvas = engine::Canvas::Of(*root);
        // A screen without a canvas has no sorting order, so it goes behind those that have one.
        shown.emplace_back(canvas ? canvas->SortingOrder() : INT_MIN, screen);
    }
    // Stable, so screens with equal orders keep the scene's root order: 10, 30, 10 becomes 30,
    // first 10, second 10.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<UI::BaseUiController*> out;
    for (auto& [order, screen] : shown) out.push_back(screen);
    return out;
}

std::vector<Control> PressableControls(engine::Scene& scene) {
    std::vector<Control> out;
    for (auto* screen : ShownScreens(scene)) {
        // Collected before the blocking test, so the blocking screen's own controls are included
        // and only those behind it are left out.
        CollectControls(screen->Object(), screen->Object().Name(), out);
        if (screen->m_blockDraw) break;
    }
    return out;
}

namespace {

// Depth first, parent before children. A matching name whose button is not fully shown does not
// end the search, so a later object of the same name can still be found.
ButtonController* FindIn(engine::SceneObject& object, const std::string& name) {
    if (!object.ActiveSelf()) return nullptr;
    if (object.Name() == name)
        if (auto* button = object.GetComponent<ButtonController>(); button && FullyShown(*button)) return button;
    for (auto* child : object.Children())
        if (auto* found = FindIn(*child, name)) return found;
    return nullptr;
}

// Has two phases told apart by the frame queue: while it is empty the step looks for the button,
// and once filled it plays one frame per call.
class ClickStep : public engine::headless::ScriptStep {
public:
    explicit ClickStep(std::string name) : m_name(std::move(name)) {}
    Result Frame(engine::headless::ScriptContext& ctx) override {
        if (m_frames.empty()) {
            // The wait is counted from the step's first call, not from its creation: starting at 3
            // s, it gives up at 13 s with a warning, and the script goes on.
            if (m_deadline < 0) m_deadline = ctx.time + kPatience;
            auto* button = engine::Engine::HasCurrent() ? FindShownButton(engine::Engine::Get().ActiveScene(), m_name)
                                                        : nullptr;
            if (!button) {
                if (ctx.time < m_deadline) return Result::Continue;
                engine::Log::Warning("click: no shown screen has a button '" + m_name + "'.");
                return Result::Skip;
            }
            // The centre is taken once, so press and release land on the same point even if the
            // button moves in between.
            m_frames = Tap(ButtonCentre(*button));
        }
        ctx.pointer = m_frames.front().position;
        Apply(ctx.input, m_frames.front());
        m_frames.pop_front();
        // Done must be returned as soon as the queue empties, since another call would take the
        // empty queue for the waiting phase and tap again.
        return m_frames.empty() ? Result::Done : Result::Continue;
    }

private:
    static constexpr double kPatience = 10.0;
    std::string m_name;
    double m_deadline = -1;
    std::deque<PointerFrame> m_frames;
};

// Prints when the named button is first fully shown, in milliseconds since the process
// started (the kernel's start time, 10 ms steps), for start-up measurements in a window.
class ShownStep : public engine::headless::ScriptStep {
public:
    explicit ShownStep(std::string name) : m_name(std::move(name)) {}
    // Has no deadline, unlike a click: it goes on waiting until the button is shown.
    Result Frame(engine::headless::ScriptContext&) override {
        if (!engine::Engine::HasCurrent() || !FindShownButton(engine::Engine::Get().ActiveScene(), m_name))
            return Result::Continue;
        std::fprintf(stderr, "shown %s since_exec_ms=%.0f game_time_s=%.3f\n", m_name.c_str(), MillisecondsSinceExec(),
                     engine::Engine::Get().Time().UnscaledTime());
        return Result::Done;
    }

private:
    static double MillisecondsSinceExec() {
        std::ifstream stat("/proc/self/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The search runs from the end because the name may itself contain a closing bracket.
        // Skipping the bracket and the space after it makes field 3 the first one read.
        std::istringstream fields(text.substr(text.rfind(')') + 2)); // the name may hold spaces
        std::string field;
        for (int i = 3; i <= 22 && fields >> field; ++i) {} // field 22: start time in clock ticks
        // The start time is counted from boot, so the clock compared with it must be too.
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        // Both sides are brought to milliseconds. At 100 ticks per second a start of 1234 ticks is
        // 12340 ms; if the clock reads 12.9 s, the result is 560.
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6 - std::stod(field) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::string m_name;
};

} // namespace

// A button without effects passes as soon as it is visible and active, since the test over an
// empty list is true.
bool FullyShown(const ButtonController& button) {
    if (!button.Visible() || !button.Active()) return false;
    return std::all_of(button.m_buttonEffects.begin(), button.m_buttonEffects.end(),
                       [](const engine::TransitionEffect* e) { return e->EffectFactor() > 0.99f; });
}

// Does not stop at a screen that blocks drawing, unlike FrontButton, so it can return a button on
// a screen behind one.
ButtonController* FindShownButton(engine::Scene& scene, const std::string& name) {
    for (auto* screen : ShownScreens(scene))
        if (auto* button = FindIn(screen->Object(), name)) return button;
    return nullptr;
}

ButtonController* FrontButton(engine::Scene& scene, const std::vector<std::string>& names) {
    for (auto* screen : ShownScreens(scene)) {
        // Screens are the outer loop, so a later name on the front screen wins over an earlier
        // name further back.
        for (const auto& name : names)
            if (auto* button = FindIn(screen->Object(), name)) return button;
        if (screen->m_blockDraw) return nullptr;
    }
    return nullptr;
}

ButtonController* ButtonBeside(engine::Scene& scene, const ButtonController& button, const std::vector<std::string>& names) {
    // Climbs to the top object so that the whole screen is searched, not just the button's own
    // branch. If a name leads back to the same button, the next name is tried.
    engine::SceneObject* root = &button.Object();
    while (root->Parent()) root = root->Parent();
    for (const auto& name : names)
        if (auto* found = FindIn(*root, name); found && found != &button) return found;
    return FrontButton(scene, names);
}

// Looks at all shown screens, so a blocking one counts even when another lies in front of it.
bool ModalScreenShown(engine::Scene& scene) {
    auto shown = ShownScreens(scene);
    return std::any_of(shown.begin(), shown.end(), [](auto* s) { return s->m_blockDraw; });
}

engine::Vec2 ButtonCentre(ButtonController& button) {
    auto* rect = engine::RectTransform::Of(button.Object());
    // An object without a rectangle falls back to its own position.
    return rect ? rect->WorldRect().Center() : button.Object().Position().xy();
}

std::deque<PointerFrame> Tap(engine::Vec2 at) { return {{at, true}, {at, false}}; }

void RegisterClickCommand() {
    engine::headless::InputScript::RegisterCommand(
        "click", [](const std::vector<std::string>& args, std::string& error) -> std::unique_ptr<engine::headless::ScriptStep> {
            // Only the argument count is checked when the command is parsed; the button may not
            // exist yet, so its name is looked up while the step runs.
            if (args.size() != 1) {
                error = "click takes the name of one button";
                return nullptr;
            }
            return std::make_unique<ClickStep>(args[0]);
        });
    engine::headless::InputScript::RegisterCommand(
        "shown", [](const std::vector<std::string>& args, std::string& error) -> std::unique_ptr<engine::headless::ScriptStep> {
            if (args.size() != 1) {
                error = "shown takes the name of one button";
                return nullptr;
            }
            return std::make_unique<ShownStep>(args[0]);
        });
}

} // namespace autoplay
