/*
 * Groups four events that EventManager holds behind a unique_ptr; forward declarations are enough
 * for the UI and scene types, as the events carry only pointers to them.
 */
#pragma once
// The header panel's back button and coin flights.
#include <functional>

#include "engine/Event.h"

namespace UI {
class BaseUiController;
}
namespace engine {
class SceneObject;
}

class HeaderEvents {
public:
    template <typename... A>
    using Event = engine::Event<A...>;

    Event<bool> BackButtonVisible;
    Event<UI::BaseUiController*, std::function<void()>> SetBackButtonLogic;
    Event<engine::SceneObject*, int> PlayCoinsFlightEffect;
    Event<> CoinsEndCollect;
};
