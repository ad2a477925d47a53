#pragma once
// What the after-level flow asks of the new-levels offer screen. The screen
// implements it, so the flow finds the screen in its template without knowing it.
#include "engine/Event.h"

class NewLevelsOffer {
public:
    virtual ~NewLevelsOffer() = default;
    // The player turned the offer down; the flow goes on without the new levels.
    engine::Event<> Declined;
    virtual void Init() = 0;
    virtual void SetLevelsCount(int value) = 0;
};
