#pragma once
// The hint button of the level screen, the challenge panel and the bonus level
// screen: buys the hint dots with coins, or with a rewarded video when the coin
// economy is off. Its screen initialises, enables and disables it.
//
// Template fields: "m_activeContent" ("@path" of the object shown when not
// loading; default: the price label's object with coins, the video icon's
// without), "m_videoIcon" ("@path" UiImage), "m_hintCount" ("@path"
// HeaderController: the price), "m_loadingIndicator" ("@path" object). The
// button is the ButtonController on this object; the managers come from the
// container.
#include "engine/SceneObject.h"

namespace engine {
class UiImage;
}
class ButtonController;
class ConfigManager;
class DataManager;
class EventManager;
class HeaderController;
class TalloController;

namespace UI::Elements {

class HintButtonController : public engine::Component {
public:
    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    ConfigManager* m_configs = nullptr;
    TalloController* m_talloController = nullptr;
    ButtonController* button = nullptr;
    engine::SceneObject* activeContent = nullptr;
    engine::UiImage* videoIcon = nullptr;
    HeaderController* hintCount = nullptr;
    engine::SceneObject* loadingIndicator = nullptr;

    void Init();
    void Enable();
    void Disable();
    void OnClicked();
    void BuyHint();
    void RewardHint();
    void OnHintGiven(bool success);
    void SetLoading(bool active);
    void CancelReward();

    bool IsLoading() const;

    void VisitFields(engine::FieldVisitor& v) override;

private:
    bool m_subscribed = false;
    engine::SceneObject* m_authoredContent = nullptr;
};

} // namespace UI::Elements
