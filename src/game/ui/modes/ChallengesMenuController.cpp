/*
 * Builds the paged list of challenges and passes the player's pick on. Init makes one entry per
 * configured challenge; each Show then refreshes them with view models built by Present from the
 * configuration and the saved progress. All entries stay in one vector, and a page is simply the
 * run of entries left active, so changing the page creates and destroys nothing. Picking an entry
 * stores its index as the current challenge before the start screen is asked for.
 */
#include "game/ui/modes/ChallengesMenuController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/modes/bonus/PackagesConfig.h"
#include "game/modes/challenge/ChallengeSequence.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiConfig.h"
#include "game/ui/modes/ChallengeItem.h"
#include "game/ui/UiRefs.h"
#include "game/ui/modes/ModesUiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(ChallengesMenuController);

void ChallengesMenuController::Init() {
    m_events->ChallengeMenuShow.Subscribe(this, &ChallengesMenuController::Show);
    const size_t count = m_configs->ChallengeLevels().size();
    for (size_t i = 0; i < count; ++i) AddItem();
    if (m_previousPageButton) m_previousPageButton->OnClicked.Subscribe(this, &ChallengesMenuController::PreviousPage);
    if (m_nextPageButton) m_nextPageButton->OnClicked.Subscribe(this, &ChallengesMenuController::NextPage);
    ShowPage(0);
    SetInstantlyVisible(false);
}

// Appends one entry, or leaves items unchanged after logging an error. Refresh relies on this: it
// compares the size again to learn whether the entry was made.
void ChallengesMenuController::AddItem() {
    if (!m_challengeItemPrefab) {
        engine::Log::Error("The challenge menu has no entry template.");
        return;
    }
    // Without a list object the entries become children of the menu's own object.
    auto* object = m_challengeItemPrefab->Instantiate(Object().GetScene(), m_challengeList ? m_challengeList : &Object(), m_container);
    auto* item = object->GetComponent<ChallengeItem>();
    if (!item) {
        engine::Log::Error("The challenge menu's entry template has no ChallengeItem.");
        object->Destroy();
        return;
    }
    // Entries stack downwards from the list's top, each page from the top again.
    const size_t slot = m_pageSize > 0 ? items.size() % static_cast<size_t>(m_pageSize) : items.size();
    // The offset is taken from the template's own position. With a page size of 4, entry 5 gets
    // slot 1 and sits one spacing below the top of the second page; with page size 0 the slot is
    // the entry's index.
    if (auto* rect = engine::RectTransform::Of(*object))
        rect->SetAnchoredPosition(rect->AnchoredPosition() - engine::Vec2{0, m_itemSpacing * float(slot)});
    item->Init();
    item->Clicked.Subscribe(this, &ChallengesMenuController::SelectChallenge);
    items.push_back(item);
}

void ChallengesMenuController::Show() {
    BaseUiController::Show();
    RegisterBackLogic(true);
    Refresh();
}

void ChallengesMenuController::Refresh() {
    const size_t count = m_configs->ChallengeLevels().size();
    for (size_t i = 0; i < count; ++i) {
        // The configured list may hold more challenges than there are entries, so missing ones are
        // made here, one per step.
        if (items.size() < i + 1) AddItem();
        if (items.size() < i + 1) return; // no entry could be made
        items[i]->SetViewModel(Present(static_cast<int>(i)));
    }
    // Applies the page again because new entries may have changed the page count; the player stays
    // on the page last shown.
    ShowPage(page);
}

// Derived from the last entry's page: 9 entries at 4 per page put entry 8 on page 2, giving 3
// pages. An empty list counts as one page, which keeps the clamp range in ShowPage valid.
int ChallengesMenuController::PageCount() const { return items.empty() ? 1 : PageOf(items.size() - 1) + 1; }

// Clamps the index, so NextPage and PreviousPage can pass page + 1 or page - 1 without checking
// the ends.
void ChallengesMenuController::ShowPage(int index) {
    const int pages = PageCount();
    page = std::clamp(index, 0, pages - 1);
    for (size_t i = 0; i < items.size(); ++i) items[i]->Object().SetActive(PageOf(i) == page);
    if (m_previousPageButton) m_previousPageButton->ShowHideButtonInstant(page > 0);
    if (m_nextPageButton) m_nextPageButton->ShowHideButtonInstant(page < pages - 1);
    if (m_pageLabel) {
        m_pageLabel->SetText(std::to_string(page + 1) + " / " + std::to_string(pages));
        m_pageLabel->Object().SetActive(pages > 1);
    }
}

ChallengeViewModel ChallengesMenuController::Present(int index) const {
    const auto& challenge = m_configs->ChallengeLevels().at(static_cast<size_t>(index));
    // Compares against the player's level number, so a challenge opens on reaching its unlock
    // level, not after passing it.
    const bool unlocked = m_data->LevelNumber() >= challenge.m_unlockLevel;
    const float best = m_data->GetChallengeBestScore(index);
    using State = ChallengeViewModel::State;
    // A best score of NaN means never won. A recorded score on a challenge that is still locked
    // shows as Locked, since completion also needs the unlock level.
    const State state = !std::isnan(best) && unlocked ? State::Completed : unlocked ? State::Unlocked : State::Locked;
    std::string package;
    const auto* packages = m_configs->Package();
    // The package path stays empty when soft currency is off or the skin index is out of range,
    // and the view model then reports no image.
    if (m_configs->IsSoftCurrencyEnabled() && packages && challenge.m_packageSkin >= 0 &&
        challenge.m_packageSkin < packages->SkinCount())
        package = packages->Skins()[static_cast<size_t>(challenge.m_packageSkin)].Full();
    return {index,
            state,
            challenge.m_unlockLevel,
            challenge.Time(),
            challenge.LevelCount(),
            best,
            package,
            m_data->HasFreeChallenge(index) && unlocked};
}

void ChallengesMenuController::SelectChallenge(int index) {
    // Set before the event is raised, so whatever handles it already finds the picked challenge as
    // the current one.
    m_data->SetCurrentChallengeIndex(index);
    m_events->ShowChallengeStart.Raise();
    Hide();
}

void ChallengesMenuController::OnClickBack() {
    Hide();
    m_events->ShowHome.Raise();
}

void ChallengesMenuController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    // Kept because AddItem instantiates entries with it later, after the fields have been read.
    m_container = v.GetContainer();
    v("m_challengeItemPrefab", m_challengeItemPrefab)("m_challengeList", m_challengeList);
    v("m_itemSpacing", m_itemSpacing)("m_pageSize", m_pageSize)("m_previousPageButton", m_previousPageButton);
    v("m_nextPageButton", m_nextPageButton)("m_pageLabel", m_pageLabel);
}

} // namespace UI
