#pragma once
// The list of all challenges, one entry per challenge of the list in use. Picking
// an unlocked one makes it current and opens its start screen; back goes home.
//
// Template fields (besides the screen's): "m_challengeItemPrefab" (template path
// of one entry), "m_challengeList" ("@path" of the entries' parent),
// "m_itemSpacing" (canvas units from one entry to the next), "m_pageSize" (entries
// a page holds; 0: one page for all), "m_previousPageButton", "m_nextPageButton"
// (ButtonControllers) and "m_pageLabel" (a UiText for "2 / 3"), shown only when
// there is more than one page.
#include <memory>
#include <vector>

#include "game/ui/BaseUiController.h"
#include "game/ui/modes/ChallengeViewModel.h"

namespace engine {
class Container;
class Template;
class UiText;
}
class ButtonController;

namespace UI {

class ChallengeItem;

class ChallengesMenuController : public BaseUiController {
public:
    std::shared_ptr<engine::Template> m_challengeItemPrefab;
    engine::SceneObject* m_challengeList = nullptr;
    std::vector<ChallengeItem*> items;
    float m_itemSpacing = 0;
    int m_pageSize = 0;
    ButtonController* m_previousPageButton = nullptr;
    ButtonController* m_nextPageButton = nullptr;
    engine::UiText* m_pageLabel = nullptr;

    void Init() override;
    void Show() override;
    void OnClickBack() override;
    void Refresh();
    ChallengeViewModel Present(int index) const;
    void SelectChallenge(int index);
    // Pages of entries, when there are more than one page holds.
    int PageCount() const;
    int Page() const { return page; }
    void ShowPage(int index);
    void NextPage() { ShowPage(page + 1); }
    void PreviousPage() { ShowPage(page - 1); }

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void AddItem();
    int PageOf(size_t entry) const { return m_pageSize > 0 ? static_cast<int>(entry) / m_pageSize : 0; }
    engine::Container* m_container = nullptr;
    int page = 0;
};

} // namespace UI
