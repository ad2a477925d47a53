#pragma once
// The balance widget of the header: shows the stored coins, and on a gain waits
// while the coins fly in, then counts up to the new balance.
//
// Template fields: "m_text" ("@path" of the HeaderController; default: the one
// on this object), "m_coinAnim" ("@path" of an AnimConfigPlayer),
// "m_coinCollectTime", "m_timeCoonCollectDelay" (seconds).
#include "engine/SceneObject.h"

class AnimConfigPlayer;
class ConfigManager;
class DataManager;
class EventManager;
class HeaderController;

class CoinsController : public engine::Component {
public:
    EventManager* m_eventManager = nullptr;
    ConfigManager* m_configManager = nullptr;
    DataManager* m_dataManager = nullptr;
    HeaderController* m_text = nullptr;
    AnimConfigPlayer* m_coinAnim = nullptr;
    float m_coinCollectTime = 0.3f;
    float m_timeCoonCollectDelay = 1.0f;

    void SetStartValue();
    void UpdateCoins(int oldValue, int newValue);
    engine::Coroutine ChangeCoinsCount(int oldValue, int newValue);
    void CollectCoinsEffect(int count);

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    bool m_subscribed = false;
};
