#pragma once
// The gameplay events of one game mode: EventManager holds one set per mode and
// points CurrentGameEvents at the set of the mode in play.
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {
class Image;
}

class GameEvents {
public:
    template <typename... A>
    using Event = engine::Event<A...>;

    Event<> EnteredGameMode;
    Event<> EndedGameMode;
    Event<> OnLevelStarted;
    Event<const engine::Image*> ChangedTargetImage;
    Event<> OnLineFinished;
    Event<> OnLineGood;
    Event<> OnLineBad;
    Event<> OnHideLevel;
    Event<> BeforeLevelFinished;
    Event<> OnLevelFinished;
    Event<> AfterLevelFinished;
    Event<> OnHintClicked;
    Event<> OnAskCursorHint;
    Event<> OnAskPointsHint;
    Event<> OnDrawing;
    Event<engine::Vec2> OnPenChange;
    Event<engine::Vec2> OnSetPixel;
};
