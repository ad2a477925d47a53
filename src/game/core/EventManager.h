#pragma once
// The shared event bus: every manager, screen and level component talks through
// these events. Gameplay events come in one set per mode; CurrentGameEvents
// points at the set of the mode in play.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "game/core/GameMode.h"

class ConfigManager;
class ChallengeSequence;
namespace Level {
class ILevelConfig;
}
namespace UI {
class BaseUiController;
}
namespace engine {
class AsyncOperation;
class TemplateLoad;
}

class EventManager : public engine::Trackable, public engine::Injectable {
public:
    template <typename... A>
    using Event = engine::Event<A...>;

    class GameEvents {
    public:
        Event<> EnteredGameMode;
        Event<> EndedGameMode;
        Event<> OnLevelStarted;
        Event<const engine::Image*> ChangedTargetImage;
        Event<> OnLineFinished;
        Event<> OnLineGood;
        Event<> OnLineBad;
        Event<> OnHideLevel;
        Event<> BeforeLevelFinished;
        Event<> OnLevelFinished;
        Event<> AfterLevelFinished;
        Event<> OnHintClicked;
        Event<> OnAskCursorHint;
        Event<> OnAskPointsHint;
        Event<> OnDrawing;
        Event<engine::Vec2> OnPenChange;
        Event<engine::Vec2> OnSetPixel;
    };

    // Its handler lists are private: outside code subscribes through its sinks and
    // raises through operations.
    class TimeChallengeEvents {
    public:
        engine::Sink<float> TimerStarted() { return engine::Sink(m_timerStarted); }
        engine::Sink<float> TimerUpdated() { return engine::Sink(m_timerUpdated); }
        engine::Sink<> Timeout() { return engine::Sink(m_timeout); }
        engine::Sink<> Won() { return engine::Sink(m_won); }
        engine::Sink<> ChallengeCompletedImagesChanged() { return engine::Sink(m_challengeCompletedImagesChanged); }
        engine::Sink<const ChallengeSequence*> LevelSelected() { return engine::Sink(m_levelSelected); }

        void StartTimer(float time) { m_timerStarted.Raise(time); }
        void UpdateTimer(float time) {
            m_timerUpdated.Raise(time);
            if (time <= 0) m_timeout.Raise();
        }
        void Win() { m_won.Raise(); }
        void ChangedChallengeCompletedImages() { m_challengeCompletedImagesChanged.Raise(); }
        void SelectLevel(const ChallengeSequence* challengeLevel) { m_levelSelected.Raise(challengeLevel); }

    private:
        Event<float> m_timerStarted;
        Event<float> m_timerUpdated;
        Event<> m_timeout;
        Event<> m_won;
        Event<> m_challengeCompletedImagesChanged;
        Event<const ChallengeSequence*> m_levelSelected;
    };

    class HeaderEvents {
    public:
        Event<bool> BackButtonVisible;
        Event<UI::BaseUiController*, std::function<void()>> SetBackButtonLogic;
        Event<engine::SceneObject*, int> PlayCoinsFlightEffect;
        Event<> CoinsEndCollect;
    };

    EventManager();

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
