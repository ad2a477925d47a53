#pragma once
// The list of all challenges, one entry per challenge of the list in use. Picking
// an unlocked one makes it current and opens its start screen; back goes home.
//
// Template fields (besides the screen's): "m_challengeItemPrefab" (template path
// of one entry), "m_challengeList" ("@path" of the entries' parent).
#include <memory>
#include <vector>

#include "game/ui/BaseUiController.h"
#include "game/ui/modes/ChallengeViewModel.h"

namespace engine {
class Container;
class Template;
}

namespace UI {

class ChallengeItem;

class ChallengesMenuController : public BaseUiController {
public:
    std::shared_ptr<engine::Template> m_challengeItemPrefab;
    engine::SceneObject* m_challengeList = nullptr;
    std::vector<ChallengeItem*> items;
    float m_itemSpacing = 0;

    void Init() override;
    void Show() override;
    void OnClickBack() override;
    void Refresh();
    ChallengeViewModel Present(int index) const;
    void SelectChallenge(int index);

    void Deserialize(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

private:
    void AddItem();
    engine::Container* m_container = nullptr;
};

} // namespace UI
