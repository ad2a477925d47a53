/*
 * Keeps the player's progress, settings and coins, together with the state of the current session.
 * Persisted values are read from the preference store on each call and not cached, while session
 * state lives in members that Init resets. Handlers subscribed in Init update this state from the
 * event bus, and many setters raise an event after storing. Rewards take two steps: they are
 * banked silently when granted and announced when CollectReward runs. Inject must come before
 * Init.
 */
#include "game/core/DataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsConfig.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/modes/challenge/ChallengeSequence.h"

namespace {

// Asks for the current store on each call, so nothing here holds on to one that has been replaced.
engine::PrefStore& Prefs() { return engine::PrefStore::Current(); }

// "{0}{1}": the key name and the decimal challenge index, nothing between.
std::string IndexedKey(const char* key, int index) { return key + std::to_string(index); }

} // namespace

void DataManager::VisitFields(engine::FieldVisitor& v) {
    v("eventManager", eventManager)("configManager", configManager);
}

// Needs the references taken in Inject, and resets only session state; saved preferences are left
// alone.
void DataManager::Init() {
    drawBlockCount = 0;
    challengeCompletedImages = 0;
    ReplayCount = 0;
    isTimerPaused = false;
    IsBonusLevelNow = false;
    IsRestarting = false;
    SkipInterstitial = false;
    IsDrawing = false;

    // The order matters: the unlock manager, initialised later, relies on the
    // count of opened challenges being up to date when it sees ChallengeUnlocked.
    auto& events = *eventManager;
    events.NormalGameEvents->EnteredGameMode.Subscribe(this, &DataManager::OnEnteredNormalMode);
    events.ChallengeGameEvents->EnteredGameMode.Subscribe(this, &DataManager::OnEnteredChallengeMode);
    events.ChallengeUnlocked.Subscribe(this, &DataManager::OnChallengeUnlocked);
    events.GameRestarted.Subscribe(this, &DataManager::RestartGame);
    events.AllowDrawing.Subscribe(this, &DataManager::OnAllowDrawing);
    events.StopDrawing.Subscribe(this, &DataManager::OnStopDrawing);
    // A good line ends drawing in either mode, through the same handler as StopDrawing.
    events.NormalGameEvents->OnLineGood.Subscribe(this, &DataManager::OnStopDrawing);
    events.ChallengeGameEvents->OnLineGood.Subscribe(this, &DataManager::OnStopDrawing);
    // Before the screens that show the reward: a kill while it is on screen keeps it.
    events.PackageRewarded.Subscribe(this, &DataManager::OnPackageRewarded);
    events.CoinsRewarded.Subscribe(this, &DataManager::OnCoinsRewarded);
    // Forgets only what is still to be announced; coins banked earlier are already in the saved
    // balance.
    bankedCoins = 0;
    packageRewards.clear();

    // The starting value from the settings; SetEndType can override it for the session.
    endlessGame = configManager->m_endType == EndType::EndlessGame;
}

// ---- Persisted ----

int DataManager::ReadInRange(const char* key, int defaultValue, int high) const {
    // Only the returned value is limited, the stored one stays as it is. A saved -3 reads as 0.
    const int value = Prefs().GetInt(key, defaultValue);
    if (value >= 0 && value <= high) return value;
    const int clamped = std::clamp(value, 0, high);
    // insert reports true only for a key not seen before, so repeated reads of a bad value log one
    // warning per key.
    if (m_outOfRange.insert(key).second)
        engine::Log::Warning("Preference '" + std::string(key) + "' holds " + std::to_string(value) + ", outside 0 to " +
                             std::to_string(high) + "; it is read as " + std::to_string(clamped) + ".");
    return clamped;
}

int DataManager::Coins() const {
    // The starting coins serve as the default until a balance has been saved, and they pass
    // through the same range limit.
    const int starting = configManager && configManager->coinsConfig ? configManager->coinsConfig->StartingCoins() : 0;
    return ReadInRange(Coins_Key, starting, kMaxCoins);
}

// Spending can rely on the negative case: with 30 coins and a price of 50 the value is -20, so
// nothing is stored and NotEnoughCoins is raised.
void DataManager::SetCoins(int value) {
    // Read before the write, because both events below report the change from the old balance.
    const int old = Coins();
    if (value < 0) {
        eventManager->NotEnoughCoins.Raise();
        return;
    }
    Prefs().SetInt(Coins_Key, value);
    eventManager->OnCoinsUpdated.Raise(old, value);
    eventManager->OnCoinsUpdatedDiff.Raise(value - old);
}

// Saves the coins without raising an event, so listeners keep the old balance until CollectReward.
// bankedCoins records how much is waiting to be announced.
void DataManager::BankReward(int amount) {
    if (amount <= 0 || !configManager || !configManager->IsSoftCurrencyEnabled()) return;
    // Summed in 64 bits, as the balance plus the reward may not fit an int.
    const long long total = static_cast<long long>(Coins()) + amount;
    if (total > std::numeric_limits<int>::max()) return; // the collect stores what fits
    Prefs().SetInt(Coins_Key, static_cast<int>(total));
    bankedCoins += amount;
}

void DataManager::OnPackageRewarded(int amount, bool) {
    // The same test as in BankReward, repeated so that a package that earns nothing is not queued
    // below.
    if (amount <= 0 || !configManager || !configManager->IsSoftCurrencyEnabled()) return;
    BankReward(amount);
    // Remembered so that the CoinsRewarded event for the same package is not banked a second time.
    packageRewards.push_back(amount);
}

// A package of 100 is banked and queued; the CoinsRewarded of 100 that follows only removes it
// from the queue, and a later one of 20 is banked as usual. The match is by amount and only
// against the front of the queue.
void DataManager::OnCoinsRewarded(int amount, bool) {
    // The coins of a package were banked with it.
    if (!packageRewards.empty() && packageRewards.front() == amount) {
        packageRewards.pop_front();
        return;
    }
    BankReward(amount);
}

// Announces a reward and stores whatever part was not banked. With 100 coins and a reward of 50
// fully banked, the store holds 150, shown is 100, and the events report 100 to 150 without
// another write. Had only 20 been banked, the store would hold 120 and the missing 30 would be
// added here.
void DataManager::CollectReward(int amount) {
    if (amount <= 0) return;
    const int banked = std::min(amount, bankedCoins);
    bankedCoins -= banked;
    const int shown = Coins() - banked; // the balance the counter shows
    int now = shown + banked;
    if (banked < amount) {
        // Added in 64 bits and capped at the largest int, which covers rewards that BankReward
        // declined because the total would not fit.
        now = static_cast<int>(std::min<long long>(static_cast<long long>(now) + (amount - banked),
                                                   std::numeric_limits<int>::max()));
        Prefs().SetInt(Coins_Key, now);
    }
    eventManager->OnCoinsUpdated.Raise(shown, now);
    eventManager->OnCoinsUpdatedDiff.Raise(now - shown);
}

// A negative level has no level to show: the game could never start one.
int DataManager::LevelNumber() const { return ReadInRange(Level_Key, 0, kMaxCount); }
// This and the setters below store the value unchecked; the limits apply when it is read back.
void DataManager::SetLevelNumber(int value) { Prefs().SetInt(Level_Key, value); }
int DataManager::OpenedLevels() const { return ReadInRange(OpenedLevels_Key, 0, kMaxCount); }
void DataManager::SetOpenedLevels(int value) { Prefs().SetInt(OpenedLevels_Key, value); }
int DataManager::RestartCount() const { return ReadInRange(RestartCount_Key, 0, kMaxCount); }
void DataManager::SetRestartCount(int value) { Prefs().SetInt(RestartCount_Key, value); }
int DataManager::SavedLevelSequenceLength() const { return ReadInRange(SavedLength_Key, 0, kMaxCount); }
void DataManager::SetSavedLevelSequenceLength(int value) { Prefs().SetInt(SavedLength_Key, value); }
int DataManager::OpenedChallengesNum() const { return ReadInRange(FirstChallengeOpened_Key, 0, kMaxCount); }
void DataManager::SetOpenedChallengesNum(int value) { Prefs().SetInt(FirstChallengeOpened_Key, value); }

// Sound, music and vibration default to 1, so they are on until the player changes them.
bool DataManager::IsSoundOn() const { return Prefs().GetInt(Sound_Key, 1) != 0; }
void DataManager::SetIsSoundOn(bool value) {
    // Saved before the event, so a handler that calls IsSoundOn sees the new state.
    Prefs().SetInt(Sound_Key, value ? 1 : 0);
    eventManager->SoundStateChanged.Raise();
}

bool DataManager::IsMusicOn() const { return Prefs().GetInt(Music_Key, 1) != 0; }
void DataManager::SetIsMusicOn(bool value) {
    Prefs().SetInt(Music_Key, value ? 1 : 0);
    eventManager->MusicStateChanged.Raise();
}

bool DataManager::IsVibroOn() const { return Prefs().GetInt(Vibration_Key, 1) != 0; }
void DataManager::SetIsVibroOn(bool value) {
    Prefs().SetInt(Vibration_Key, value ? 1 : 0);
    eventManager->VibroStateChanged.Raise();
}

// ---- Derived and in-memory ----

int DataManager::TotalLevelNumber() const { return LevelNumber() + RestartCount() * configManager->LevelCount() + 1; }

void DataManager::SetCurrentChallengeIndex(int value) {
    // Stored even when out of range; the event then carries a null challenge.
    currentChallengeIndex = value;
    eventManager->ChallengeModeEvents->SelectLevel(CurrentChallenge());
}

// The list is fetched on each call because the remote switch selects it, so the same index can
// mean another sequence after a change. Null stands for no such challenge.
const ChallengeSequence* DataManager::CurrentChallenge() const {
    const auto& challenges = configManager->ChallengeLevels();
    if (currentChallengeIndex < 0 || static_cast<size_t>(currentChallengeIndex) >= challenges.size()) return nullptr;
    return &challenges[static_cast<size_t>(currentChallengeIndex)];
}

void DataManager::SetChallengeTimer(float value) {
    challengeTimer = value;
    eventManager->ChallengeModeEvents->UpdateTimer(value);
}

void DataManager::SetChallengeCompletedImages(int value) {
    challengeCompletedImages = value;
    // The event carries no count, so the value is stored first for listeners to read.
    eventManager->ChallengeModeEvents->ChangedChallengeCompletedImages();
}

// ---- Operations ----

void DataManager::RestartGame() {
    if (!endlessGame) SetLevelNumber(0);
    // TotalLevelNumber adds a full level count for each restart: level number 0 after two restarts
    // of 50 levels gives 101.
    SetRestartCount(RestartCount() + 1);
}

// An end type other than these two leaves the flag unchanged.
void DataManager::SetEndType(EndType endType) {
    if (endType == EndType::EndlessGame)
        endlessGame = true;
    else if (endType == EndType::ComingSoonScreen)
        endlessGame = false;
}

// A count and not a flag, so overlapping blocks each need their own unblock.
void DataManager::BlockDraw() { ++drawBlockCount; }

void DataManager::UnblockDraw() {
    // Still decremented: an extra unblock lets the next block pass.
    if (drawBlockCount <= 0) engine::Log::Error("Drawing was not blocked, yet is trying to unblock.");
    --drawBlockCount;
}

float DataManager::GetChallengeBestScore(int challengeIndex) const {
    // NaN stands for no saved score, and IsCompleted depends on it; a default of 0 would make
    // every challenge look completed.
    return Prefs().GetFloat(IndexedKey(ChallengeTime_Key, challengeIndex), std::numeric_limits<float>::quiet_NaN());
}

void DataManager::SetChallengeBestScore(int challengeIndex, float value) {
    Prefs().SetFloat(IndexedKey(ChallengeTime_Key, challengeIndex), value);
}

bool DataManager::HasFreeChallenge(int challengeIndex) const {
    // Defaults to 1, so each challenge has its free try until UseFreeChallenge stores 0.
    return Prefs().GetInt(IndexedKey(ChallengeIndex_Key, challengeIndex), 1) != 0;
}

void DataManager::UseFreeChallenge(int challengeIndex) { Prefs().SetInt(IndexedKey(ChallengeIndex_Key, challengeIndex), 0); }

bool DataManager::IsCompleted(int challengeIndex) const { return !std::isnan(GetChallengeBestScore(challengeIndex)); }

bool DataManager::IsFreeChallenge(int challengeIndex) const {
    // An unused free try, an earlier completion or the remote switch is each enough; completed
    // challenges therefore stay free to replay.
    if (HasFreeChallenge(challengeIndex)) return true;
    if (IsCompleted(challengeIndex)) return true;
    return configManager->FreeChallenges();
}

bool DataManager::IsChallengeUnlocked(int challengeIndex) const {
    // Outside the list there is no challenge to unlock (rather than reading past it).
    const auto& challenges = configManager->ChallengeLevels();
    if (challengeIndex < 0 || static_cast<size_t>(challengeIndex) >= challenges.size()) return false;
    // With m_unlockLevel 5 the challenge opens once LevelNumber() returns 5.
    return LevelNumber() >= challenges[static_cast<size_t>(challengeIndex)].m_unlockLevel;
}

// Init and the event-raising setters dereference these without a test, so this has to run before
// them.
void DataManager::Inject(engine::Container& c) {
    eventManager = c.Resolve<EventManager>();
    configManager = c.Resolve<ConfigManager>();
}
