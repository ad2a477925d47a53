#pragma once
// Finding the buttons a person would press: on the screens that are shown, front
// (highest sorting order) to back, a button by the name of its object, visible
// and accepting clicks. The scripted player and the "click NAME" script command
// press them through the real pointer path, down and up at the button's centre.
#include <deque>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Scene;
class Selectable;
} // namespace engine
class ButtonController;
namespace UI {
class BaseUiController;
}

namespace autoplay {

struct PointerFrame;

// A person presses only what is drawn: visible, accepting clicks, its appearance played to the end.
bool FullyShown(const ButtonController& button);
// The named button on the front-most shown screen that has it; none when no shown screen does.
ButtonController* FindShownButton(engine::Scene& scene, const std::string& name);
// The first of names on the front-most shown screen holding one of them. A shown screen
// that blocks drawing covers everything behind it: when it holds none, there is none.
ButtonController* FrontButton(engine::Scene& scene, const std::vector<std::string>& names);
// The first of names on the same screen as button, else on the front-most shown screen.
ButtonController* ButtonBeside(engine::Scene& scene, const ButtonController& button,
                               const std::vector<std::string>& names);
// Whether a shown screen that blocks drawing is up.
bool ModalScreenShown(engine::Scene& scene);
// Screens on screen (shown, or made visible and interactive at once), front first.
std::vector<UI::BaseUiController*> ShownScreens(engine::Scene& scene);

// A control a person can press now: a game button fully shown, or a plain button,
// toggle or slider, taking input with every group above it.
struct Control {
    std::string screen; // the screen's object
    std::string name;   // the control's object
    engine::Selectable* selectable = nullptr;
};
// The controls of the shown screens, front screen first; a shown screen that blocks
// drawing covers the screens behind it.
std::vector<Control> PressableControls(engine::Scene& scene);
// The button's centre in screen pixels.
engine::Vec2 ButtonCentre(ButtonController& button);
// Down at the point for a frame, then up there.
std::deque<PointerFrame> Tap(engine::Vec2 at);

// Registers "click NAME": waits (up to 10 s) for the named button, then presses it; and
// "shown NAME": waits for it and prints on stderr when it was first fully shown.
void RegisterClickCommand();

} // namespace autoplay
