#pragma once
// A rate prompt carried by a level template: while enabled, a good line of the
// normal mode asks for the prompt after the configured delay.
#include "engine/SceneObject.h"

class EventManager;
class ConfigManager;
class TalloController;

class RateUsLevel : public engine::Component {
public:
    EventManager* m_events = nullptr;
    ConfigManager* m_configs = nullptr;
    TalloController* m_talloController = nullptr;

    // Waits the delay on the wall clock, then asks; returns at once.
    void CallRateUs();
    // The shared managers come from the container the template is instantiated with.
    void Inject(engine::Container& container) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool subscribed = false;
};
