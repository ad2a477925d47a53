#pragma once
// The player's progress and settings. Persisted values go straight to the
// engine's preference store on every read and write (no cache, no explicit
// save); the in-memory half describes the level and the challenge in play.
#include <deque>
#include <set>
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"
#include "game/core/EndType.h"
#include "game/core/GameMode.h"
#include "game/core/LevelData.h"

class EventManager;
class ConfigManager;
class ChallengeSequence;

class DataManager : public engine::Trackable, public engine::Injectable {
public:
    EventManager* eventManager = nullptr;
    ConfigManager* configManager = nullptr;

    // Every preference key of the game.
    static constexpr const char* Level_Key = "Level";
    static constexpr const char* OpenedLevels_Key = "OpenLevelsDone";
    static constexpr const char* RestartCount_Key = "RestartCount";
    static constexpr const char* Sound_Key = "Sound";
    static constexpr const char* Music_Key = "Music";
    static constexpr const char* Vibration_Key = "Vibration";
    static constexpr const char* Coins_Key = "Coins";
    static constexpr const char* ChallengeTime_Key = "ChallengeBestTime"; // + challenge index
    static constexpr const char* FirstChallengeOpened_Key = "FirstChallengeOpened";
    static constexpr const char* ChallengeIndex_Key = "ChallengeIndex"; // + challenge index
    static constexpr const char* SavedLength_Key = "TotalLevelCount";

    void VisitFields(engine::FieldVisitor& v);
    // Resets the in-memory state and subscribes; once, right after the event bus.
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    // ---- Persisted ----
    // A stored balance or count outside these is damage (or a hand edit): read
    // clamped, with one warning per key. Far beyond any real game, and low enough
    // that the sums made of them (a reward added, the next level) cannot overflow.
    static constexpr int kMaxCoins = 1'000'000'000;
    static constexpr int kMaxCount = 10'000'000;
    int Coins() const;
    // A negative balance is refused with NotEnoughCoins; anything else is stored
    // and announced, also when it did not change.
    void SetCoins(int value);
    // A reward is the player's once its video ended (or the challenge was won): the
    // coins are stored at once, when the reward is shown (CoinsRewarded, and
    // PackageRewarded ahead of its opening), and announced when collected, as the
    // coins arrive at the counter. Collecting more than was banked stores the rest.
    void CollectReward(int amount);
    int BankedCoins() const { return bankedCoins; }
    int LevelNumber() const;
    void SetLevelNumber(int value);
    int OpenedLevels() const;
    void SetOpenedLevels(int value);
    int RestartCount() const;
    void SetRestartCount(int value);
    int SavedLevelSequenceLength() const;
    void SetSavedLevelSequenceLength(int value);
    int OpenedChallengesNum() const;
    void SetOpenedChallengesNum(int value);
    bool IsSoundOn() const;
    void SetIsSoundOn(bool value);
    bool IsMusicOn() const;
    void SetIsMusicOn(bool value);
    bool IsVibroOn() const;
    void SetIsVibroOn(bool value);

    // ---- Derived and in-memory ----
    int LevelShownNumber() const { return LevelNumber() + 1; }
    int TotalLevelNumber() const;
    bool CanDraw() const { return drawBlockCount <= 0; }
    LevelData CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(const LevelData& value) { currentLevel = value; }
    int CurrentChallengeIndex() const { return currentChallengeIndex; }
    void SetCurrentChallengeIndex(int value);
    // The selected challenge of the current list; null when the index is outside it.
    const ChallengeSequence* CurrentChallenge() const;
    float ChallengeTimer() const { return challengeTimer; }
    void SetChallengeTimer(float value);
    int ChallengeCompletedImages() const { return challengeCompletedImages; }
    void SetChallengeCompletedImages(int value);
    bool IsTimerPaused() const { return isTimerPaused; }
    void SetIsTimerPaused(bool value) { isTimerPaused = value; }

    GameMode Mode = GameMode::Normal;
    int NextLevelNumber = 0;
    bool IsDrawing = false;
    bool OnDrawableArea = false;
    int LineRating = 0;
    int ReplayCount = 0;
    bool IsRestarting = false;
    bool SkipInterstitial = false;
    int CurrentPackageSkin = 0;
    bool IsBonusLevelNow = false;

    // ---- Operations ----
    void RestartGame();
    void SetEndType(EndType endType);
    void BlockDraw();
    void UnblockDraw();
    float GetChallengeBestScore(int challengeIndex) const; // NaN: never completed
    void SetChallengeBestScore(int challengeIndex, float value);
    bool HasFreeChallenge(int challengeIndex) const;
    void UseFreeChallenge(int challengeIndex);
    bool IsCompleted(int challengeIndex) const;
    bool IsChallengeCompleted(int challengeIndex) const { return IsCompleted(challengeIndex); }
    bool IsFreeChallenge(int challengeIndex) const;
    bool IsChallengeUnlocked(int challengeIndex) const;

private:
    void OnEnteredNormalMode() { Mode = GameMode::Normal; }
    void OnEnteredChallengeMode() { Mode = GameMode::Challenge; }
    void OnChallengeUnlocked() { SetOpenedChallengesNum(OpenedChallengesNum() + 1); }
    void OnAllowDrawing() { IsDrawing = true; }
    void OnStopDrawing() { IsDrawing = false; }
    void OnCoinsRewarded(int amount, bool collectAndNext);
    void OnPackageRewarded(int amount, bool flyIn);
    void BankReward(int amount);

    int drawBlockCount = 0;
    bool endlessGame = false;
    LevelData currentLevel;
    int currentChallengeIndex = 0;
    float challengeTimer = 0;
    int challengeCompletedImages = 0;
    bool isTimerPaused = false;
    int ReadInRange(const char* key, int defaultValue, int high) const;
    mutable std::set<std::string, std::less<>> m_outOfRange; // keys warned about
    int bankedCoins = 0;             // stored, not yet announced
    std::deque<int> packageRewards;  // banked with their package, shown by the coins screen later
};
