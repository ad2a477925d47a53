#pragma once
// The shared event bus: every manager, screen and level component talks through
// these events. Gameplay events come in one set per mode; CurrentGameEvents
// points at the set of the mode in play. Each set has a header of its own
// (GameEvents.h, TimeChallengeEvents.h, HeaderEvents.h), included only where it is used.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Container.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "game/core/GameMode.h"

class ConfigManager;
class GameEvents;
class TimeChallengeEvents;
class HeaderEvents;
namespace Level {
class ILevelConfig;
}
namespace engine {
class AsyncOperation;
class ConfigStore;
class FieldVisitor;
}

class EventManager : public engine::Trackable, public engine::Injectable {
public:
    template <typename... A>
    using Event = engine::Event<A...>;
    using GameEvents = ::GameEvents;
    using TimeChallengeEvents = ::TimeChallengeEvents;
    using HeaderEvents = ::HeaderEvents;

    EventManager();
    ~EventManager();

    ConfigManager* m_config = nullptr;

    Event<> OnGameStarted;
    Event<> OnGameLoaded;
    Event<> LoadFirstLevel;
    Event<std::shared_ptr<engine::AsyncOperation>> LevelLoadStarted;
    Event<> SoundStateChanged;
    Event<> MusicStateChanged;
    Event<> VibroStateChanged;
    Event<> OnNewLevelsOffered;
    Event<> OnNewLevelsLoaded;
    Event<> OnForkFinished;
    Event<> DebugShowRequested;
    Event<> DebugHideRequested;

    std::unique_ptr<GameEvents> NormalGameEvents;
    std::unique_ptr<GameEvents> ChallengeGameEvents;
    GameEvents* CurrentGameEvents = nullptr;

    Event<> PingStarted;
    Event<> PingResolved;
    Event<> PingFailed;
    Event<> ShowNoConnectionPopUp;
    Event<> ShowBadConnectionPopUp;
    Event<> ShowCustomRateUs;
    Event<> ChallengeUnlocked;
    Event<> ChallengeMenuShow;
    Event<> OfferedChallenge;
    Event<> ShowChallengeStart;
    Event<> BonusLevelUnlocked;
    Event<Level::ILevelConfig*> LoadBonusLevel;
    Event<> BonusLevelStarted;
    Event<> BonusRewarded;
    Event<> BonusOpened;
    Event<> BonusWinButtonsOn;
    Event<> BonusLevelFinished;
    Event<> ShowHome;
    Event<const std::vector<engine::Vec2>&, float> GetHintsData;
    Event<> UIClickSound;
    Event<> HintSound;
    Event<> NextLevelSound;
    Event<> DrawingSoundStart;
    Event<float> DrawingSoundChanged;
    Event<> DrawingSoundStop;
    Event<> AllowDrawing;
    Event<> StopDrawing;

    std::unique_ptr<TimeChallengeEvents> ChallengeModeEvents;
    std::unique_ptr<HeaderEvents> HeaderPanelEvents;

    Event<> GameCompleted;
    Event<> GameRestarted;
    Event<> FocusLost;
    Event<> FocusGained;
    Event<int, int> OnCoinsUpdated;
    Event<int> OnCoinsUpdatedDiff;
    Event<> NotEnoughCoins;
    Event<int, bool> CoinsRewarded;
    Event<int, bool> PackageRewarded;
    Event<> CoinsCollected;
    Event<> PackageCollected;
    Event<> ShowPacks;
    Event<> VideoStarted;
    Event<> VideoCompleted;

    void VisitFields(engine::FieldVisitor&) {}
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();
    void SwitchGameMode(GameMode mode);
    void FinishLevel();

private:
    void OnGameLoadedSwitch();
};
