#pragma once
// The rate prompt at one shown level number: armed when that level starts, asked
// for at its first good line, disarmed when asked or when the level finishes.
#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"

class EventManager;
class DataManager;
class TalloController;

class RateUsManager : public engine::Trackable, public engine::Injectable {
public:
    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    TalloController* m_talloController = nullptr;
    int m_rateUsLevel = 4;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();
    void OnLevelStarted();
    void ShowRateUs();
    void Unsubscribe();

    bool Armed() const { return armed; }

private:
    bool armed = false;
};
