/*
 * Plays a challenge as a chain of levels driven by events. Selecting a challenge stores its
 * levels, entering the mode loads the first, a good line raises the count of completed images, and
 * a finished level brings the next one or the win. That count, kept in the data manager, is also
 * the index of the next level. The selection has to come before the mode is entered, because the
 * first load reads the list at once.
 */
#include "game/modes/challenge/ChallengeLevelManager.h"

#include "engine/Log.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/Shuffle.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/levels/LevelManager.h"
#include "game/modes/challenge/ChallengeSequence.h"

namespace Challenge {

void ChallengeLevelManager::VisitFields(engine::FieldVisitor& v) {
    v("m_events", m_events)("m_data", m_data);
}

void ChallengeLevelManager::Init() {
    auto& challenge = *m_events->ChallengeGameEvents;
    auto& timer = *m_events->ChallengeModeEvents;
    // Subscribed ahead of OnLevelFinished, so the old level goes before the next is loaded; a
    // preloaded one can become current at once and would otherwise be the one destroyed.
    challenge.OnLevelFinished.Subscribe(this, &ChallengeLevelManager::DestroyLevel);
    timer.Won().Subscribe(this, &ChallengeLevelManager::StopSupplyingLevels);
    timer.Timeout().Subscribe(this, &ChallengeLevelManager::StopSupplyingLevels);
    timer.LevelSelected().Subscribe(this, &ChallengeLevelManager::SetConfig);
    challenge.EnteredGameMode.Subscribe(this, &ChallengeLevelManager::OnChallengeStarted);
    // Has to come before OnLineGood, which raises the count: with 0 completed it preloads index 1,
    // but after the count it would skip to 2.
    challenge.OnLineGood.Subscribe(this, &ChallengeLevelManager::preloadNextLevel);
    challenge.OnLineGood.Subscribe(this, &ChallengeLevelManager::OnLineGood);
    challenge.OnLevelFinished.Subscribe(this, &ChallengeLevelManager::OnLevelFinished);
    challenge.EndedGameMode.Subscribe(this, &ChallengeLevelManager::DestroyLevel);
}

int ChallengeLevelManager::NextLevelIndex() const { return m_data->ChallengeCompletedImages(); }

void ChallengeLevelManager::SetConfig(const ChallengeSequence* sequence) {
    challengeLevel = sequence;
    levelSequence = sequence ? sequence->Levels() : std::vector<Level::ILevelConfig*>{};
    // Only a challenge completed before is shuffled, and only in this manager's own copy. The
    // current challenge index must be set before the selection is announced.
    if (ShouldShuffleLevels()) Utils::Shuffle(levelSequence);
}

bool ChallengeLevelManager::ShouldShuffleLevels() const { return m_data->IsCompleted(m_data->CurrentChallengeIndex()); }

void ChallengeLevelManager::OnChallengeStarted() {
    isSupplyingLevels = true;
    // Reset before loading, since LoadNextLevel takes the count as its index.
    m_data->SetChallengeCompletedImages(0);
    LoadNextLevel();
}

void ChallengeLevelManager::LoadNextLevel() {
    // After a timeout the run is lost: finishing the level still on the screen
    // must neither load another nor count as a win.
    if (!isSupplyingLevels) return;
    const int completed = m_data->ChallengeCompletedImages();
    // With 3 levels the counts 0, 1 and 2 load a level and 3 wins; an empty list wins at once.
    if (completed >= static_cast<int>(levelSequence.size())) {
        m_events->ChallengeModeEvents->Win();
        return;
    }
    Load(levelSequence[static_cast<size_t>(completed)]);
}

void ChallengeLevelManager::Load(Level::ILevelConfig* config) {
    if (!config) return;
    LoadHandle handle = config->LoadPrefab();
    m_events->LevelLoadStarted.Raise(handle);
    // Held weakly, so the callback stored in the load does not keep that same load alive. The
    // alive token covers the manager itself being gone by then.
    std::weak_ptr<engine::TemplateLoad> weak = handle;
    auto alive = AliveToken();
    // Runs at once when the template is already loaded (a preloaded level).
    handle->OnCompleted([this, alive, weak, config](engine::AsyncOperation&) {
        auto loaded = weak.lock();
        if (alive.expired() || !loaded) return;
        OnLoaded(loaded, config);
    });
}

void ChallengeLevelManager::OnLoaded(const LoadHandle& handle, Level::ILevelConfig* config) {
    // The player may have left the challenge while the template was loading.
    if (m_data->Mode != GameMode::Challenge) return;
    LevelData level = LevelUtils::SetUpLevel(handle, config, m_events, m_data, m_data->configManager, container);
    if (level.IsEmpty()) {
        engine::Log::Error("Challenge level '" + config->Key() + "' could not be loaded; no level is shown.");
        return;
    }
    // Stored before the events, so that handlers of OnLevelStarted find the new level as the
    // current one.
    m_data->SetCurrentLevel(level); // level number 0, the config's tutorial flag as it is
    m_events->CurrentGameEvents->OnLevelStarted.Raise();
    m_events->AllowDrawing.Raise();
}

void ChallengeLevelManager::preloadNextLevel() {
    const int next = m_data->ChallengeCompletedImages() + 1;
    if (next < static_cast<int>(levelSequence.size()) && isSupplyingLevels)
        LevelUtils::Preload(levelSequence[static_cast<size_t>(next)]);
}

void ChallengeLevelManager::OnLineGood() { m_data->SetChallengeCompletedImages(m_data->ChallengeCompletedImages() + 1); }

void ChallengeLevelManager::OnLevelFinished() { LoadNextLevel(); }

void ChallengeLevelManager::DestroyLevel() {
    LevelData current = m_data->CurrentLevel();
    // The mode can also end with no level set up, and then there is nothing to destroy.
    if (!current.IsEmpty()) LevelUtils::DestroyLevel(current, true);
}

// Stops preloading as well, which tests the same flag; entering the mode sets it again.
void ChallengeLevelManager::StopSupplyingLevels() { isSupplyingLevels = false; }

void ChallengeLevelManager::Inject(engine::Container& c) {
    m_events = c.Resolve<EventManager>();
    m_data = c.Resolve<DataManager>();
    container = &c;
}

} // namespace Challenge
