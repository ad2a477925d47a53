#pragma once
// The shared event bus: every manager, screen and level component talks through
// these events. Gameplay events come in one set per mode; CurrentGameEvents
// points at the set of the mode in play.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ConfigStore.h"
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

class EventManager : public engine::Trackable {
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

    // Its handler lists are private: outside code subscribes and raises through operations.
    class TimeChallengeEvents {
    public:
        template <typename T> void SubscribeTimerStarted(T* o, void (T::*m)(float)) { TimerStarted.Subscribe(o, m); }
        template <typename T> void UnsubscribeTimerStarted(T* o, void (T::*m)(float)) { TimerStarted.Unsubscribe(o, m); }
        template <typename T> void SubscribeTimerUpdated(T* o, void (T::*m)(float)) { TimerUpdated.Subscribe(o, m); }
        template <typename T> void UnsubscribeTimerUpdated(T* o, void (T::*m)(float)) { TimerUpdated.Unsubscribe(o, m); }
        template <typename T> void SubscribeTimeout(T* o, void (T::*m)()) { Timeout.Subscribe(o, m); }
        template <typename T> void UnsubscribeTimeout(T* o, void (T::*m)()) { Timeout.Unsubscribe(o, m); }
        template <typename T> void SubscribeWon(T* o, void (T::*m)()) { Won.Subscribe(o, m); }
        template <typename T> void UnsubscribeWon(T* o, void (T::*m)()) { Won.Unsubscribe(o, m); }
        template <typename T> void SubscribeChallengeCompletedImagesChanged(T* o, void (T::*m)()) {
            ChallengeCompletedImagesChanged.Subscribe(o, m);
        }
        template <typename T> void UnsubscribeChallengeCompletedImagesChanged(T* o, void (T::*m)()) {
            ChallengeCompletedImagesChanged.Unsubscribe(o, m);
        }
        template <typename T> void SubscribeLevelSelected(T* o, void (T::*m)(const ChallengeSequence*)) {
            LevelSelected.Subscribe(o, m);
        }
        template <typename T> void UnsubscribeLevelSelected(T* o, void (T::*m)(const ChallengeSequence*)) {
            LevelSelected.Unsubscribe(o, m);
        }
        // Owner-bound callables, for tests and tools that watch the timer.
        engine::SubscriptionId WatchTimerUpdated(const engine::Trackable& owner, std::function<void(float)> fn) {
            return TimerUpdated.Subscribe(owner, std::move(fn));
        }
        engine::SubscriptionId WatchTimeout(const engine::Trackable& owner, std::function<void()> fn) {
            return Timeout.Subscribe(owner, std::move(fn));
        }
        engine::SubscriptionId WatchWon(const engine::Trackable& owner, std::function<void()> fn) {
            return Won.Subscribe(owner, std::move(fn));
        }

        void StartTimer(float time) { TimerStarted.Raise(time); }
        void UpdateTimer(float time) {
            TimerUpdated.Raise(time);
            if (time <= 0) Timeout.Raise();
        }
        void Win() { Won.Raise(); }
        void ChangedChallengeCompletedImages() { ChallengeCompletedImagesChanged.Raise(); }
        void SelectLevel(const ChallengeSequence* challengeLevel) { LevelSelected.Raise(challengeLevel); }

    private:
        friend class EventTrace;
        Event<float> TimerStarted;
        Event<float> TimerUpdated;
        Event<> Timeout;
        Event<> Won;
        Event<> ChallengeCompletedImagesChanged;
        Event<const ChallengeSequence*> LevelSelected;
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
    void Init();
    void SwitchGameMode(GameMode mode);
    void FinishLevel();

private:
    void OnGameLoadedSwitch();
};
