/*
 * Gives the mode tests a playable game without screens, driven by short player actions. The
 * constructor writes level templates to a temporary directory and fills the settings; a test then
 * adjusts these, calls Init and Enter, and plays. An action raises the events a button or a drawn
 * line would raise, and those that change the level end in Settle, so the next level is loaded
 * when they return. Results are read from the trace, the stored level and the level on the screen.
 */
#pragma once
// The managers of the after-level flow and the two modes, as the installer makes
// them, over the real level manager and small level templates. The screens are
// not there: WinScreen stands in for the win screen's part in the level numbers
// (the good-line save, the next and replay buttons), subscribed where the screens
// subscribe, before every later manager.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsConfig.h"
#include "game/core/GameEvents.h"
#include "game/levels/ForkManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/OpenNewLevelsConfig.h"
#include "game/levels/OpenNewLevelsManager.h"
#include "game/levels/RateUsConfig.h"
#include "game/levels/RateUsManager.h"
#include "game/modes/bonus/BonusLevelConfigs.h"
#include "game/modes/bonus/BonusLevelManager.h"
#include "game/modes/bonus/BonusPacksConfig.h"
#include "game/modes/bonus/BonusPacksManager.h"
#include "game/modes/challenge/ChallengeConfig.h"
#include "game/modes/challenge/ChallengeLevelManager.h"
#include "game/modes/challenge/ChallengeModeManager.h"
#include "game/modes/challenge/ChallengeUnlockManager.h"
#include "game/publisher/TalloController.h"
#include "sdk/Tallo.h"
#include "tests/game/GameWorld.h"

namespace modes_test {

// The stream is a temporary that closes at the end of the statement, so the whole text is on disk
// before a level is loaded from it.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A normal level, and a bonus level whose root carries the gift logic.
inline void WriteTemplates(const std::filesystem::path& root) {
    // The names after @ match the children listed below, so a renamed child needs its reference
    // changed too.
    WriteFile(root / "levels/t/level.json", R"({
      "name": "Level",
      "components": [ {"type": "SpriteRenderer"},
                      {"type": "LevelComponent", "m_mainRenderer": "@", "m_pieceRenderer": "@Piece",
                       "m_hintParent": "@Hints", "m_hints": [], "m_hintRadius": 0.3} ],
      "children": [ {"name": "Piece", "components": [{"type": "SpriteRenderer"}]},
                    {"name": "Hints"} ] })");
    // The gift tests depend on the opening time of 1.5 seconds and on both animator parameters
    // starting false.
    WriteFile(root / "levels/bonus/level.json", R"({
      "name": "Bonus",
      "components": [ {"type": "SpriteRenderer"},
                      {"type": "LevelComponent", "m_mainRenderer": "@", "m_pieceRenderer": "@Piece",
                       "m_hintParent": "@Hints", "m_hints": [], "m_hintRadius": 0.3},
                      {"type": "BonusLevelLogic", "m_animatedObject": "@Gift", "m_animator": "@Gift",
                       "m_openDuration": 1.5} ],
      "children": [ {"name": "Piece", "components": [{"type": "SpriteRenderer"}]},
                    {"name": "Hints"},
                    {"name": "Gift", "components": [{"type": "Animator",
                        "parameters": {"SetAvailable": false, "SetOpen": false}}]} ] })");
}

// Every call makes a new config, so levels sharing one template still differ by pointer. The tests
// of play order and of the loaded bonus level compare these pointers.
inline std::shared_ptr<Level::LocalLevelConfig> LevelAt(const std::string& path) {
    auto c = std::make_shared<Level::LocalLevelConfig>();
    c->m_levelPath = path;
    return c;
}

// The win screen's handling of the level numbers.
struct WinScreen : engine::Trackable {
    // Not owned. World sets both pointers in its constructor, before Init subscribes the handler
    // that uses them.
    DataManager* data = nullptr;
    ConfigManager* config = nullptr;
    int replayLevelNumber = 0;
    int nextLevelNumber = 0;
    // Both numbers are taken before the save changes the stored level. With 9 stored, replay is 9
    // and next is 10; reading them after the save would give 10 and 11.
    void OnNormalGameLineGood() {
        replayLevelNumber = data->LevelNumber();
        nextLevelNumber = data->LevelNumber() + 1;
        if (config->m_saveProgressOnLineGood) data->SetLevelNumber(nextLevelNumber);
    }
};

// The base class is built first, so its accessors can be called here to bind the manager
// references.
struct World : GameWorld {
    Challenge::ChallengeModeManager& challengeMode = ChallengeMode();
    Challenge::ChallengeLevelManager& challengeLevels = ChallengeLevels();
    Challenge::ChallengeUnlockManager& challengeUnlock = ChallengeUnlock();
    BonusLevelManager& bonus = Bonus();
    BonusPacksManager& packs = Packs();
    ForkManager& fork = Fork();
    RateUsManager& rateUs = RateUs();
    OpenNewLevelsManager& openNewLevels = OpenNewLevels();
    WinScreen win;
    // The recorders below and the handlers of the tests subscribe under this object.
    engine::Trackable owner;
    std::vector<std::string> trace; // the after-level events, in raise order

    // These settings are shared with the config, so a test changes them through the same objects.
    // Putting a new object in one of these pointers after construction would not reach the config.
    std::shared_ptr<LevelSequence> sequence = std::make_shared<LevelSequence>();
    std::shared_ptr<ChallengeConfig> challenges = std::make_shared<ChallengeConfig>();
    std::shared_ptr<BonusLevelConfigs> bonusSettings = std::make_shared<BonusLevelConfigs>();
    std::shared_ptr<BonusPacksConfig> packSettings = std::make_shared<BonusPacksConfig>();
    std::shared_ptr<OpenNewLevelsConfig> offerSettings = std::make_shared<OpenNewLevelsConfig>();

    World() {
        WriteTemplates(dir.Path());
        // Sixty levels leave room after the highest starting points in the tests, and the three
        // bonus levels fix the wrap-around that the index test expects.
        for (int i = 0; i < 60; ++i) sequence->Levels.push_back(LevelAt("levels/t/level.json"));
        for (int i = 0; i < 3; ++i) bonusSettings->m_bonusLevels.push_back(LevelAt("levels/bonus/level.json"));
        bonusSettings->firstBonusAppearance = 1000; // nothing is due unless a test says so
        bonusSettings->bonusLevelPeriod = 5;
        packSettings->firstPacksAppearance = 1000;
        packSettings->bonusPacksPeriod = 5;
        // One pair for each colour: {0, 1}, {2, 3}, {4, 5} and {6, 7}, so no skin number belongs
        // to two colours.
        for (int c = 0; c < 4; ++c) packSettings->m_packSkins.push_back({2 * c, 2 * c + 1});
        offerSettings->m_triggerLevels = {10, 25, 40};

        config.m_levelSequence = sequence;
        config.m_challenge = challenges;
        config.m_bonusLevelConfigs = bonusSettings;
        config.m_bonusPacksConfigs = packSettings;
        config.m_openNewLevelsConfigs = offerSettings;
        config.m_rateUsConfig = std::make_shared<RateUsConfig>();
        config.coinsConfig = std::make_shared<CoinsConfig>();
        config.m_endType = EndType::EndlessGame;

        win.data = &data;
        win.config = &config;

        // Recording is subscribed before Init, so an event is noted ahead of those a manager
        // raises in answer to it: BonusLevelUnlocked stands before BonusLevelStarted.
        Record(events.ChallengeUnlocked, "ChallengeUnlocked");
        Record(events.ShowChallengeStart, "ShowChallengeStart");
        Record(events.OfferedChallenge, "OfferedChallenge");
        Record(events.BonusLevelUnlocked, "BonusLevelUnlocked");
        Record(events.BonusLevelStarted, "BonusLevelStarted");
        Record(events.BonusLevelFinished, "BonusLevelFinished");
        Record(events.ShowPacks, "ShowPacks");
        Record(events.OnNewLevelsOffered, "OnNewLevelsOffered");
        Record(events.OnForkFinished, "OnForkFinished");
        Record(events.LoadFirstLevel, "LoadFirstLevel");
    }

    void Record(engine::Event<>& event, std::string name) {
        // The name is captured by value because the handler outlives this call.
        event.Subscribe(owner, [this, name] { trace.push_back(name); });
    }

    // The remote switches that open every feature of this flow.
    static TalloGameConfig AllOn() {
        // Challenges stay locked while gameplay_challenge_hide is 1, so it is cleared here. The
        // result takes effect only once it is passed to Remote.
        TalloGameConfig remote = EveryMode();
        remote.gameplay_challenge_hide = 0;
        return remote;
    }

    // The unlock level is the shown number: 10 falls due when the level stored as 9 is won. The
    // order of the calls gives the challenge index, starting at 0.
    void AddChallenge(int unlockLevel, float time, int levelCount) {
        ChallengeSequence challenge;
        challenge.m_unlockLevel = unlockLevel;
        challenge.m_time = time;
        for (int i = 0; i < levelCount; ++i) challenge.m_challengeLevels.push_back(LevelAt("levels/t/level.json"));
        challenges->m_levels.push_back(std::move(challenge));
    }

    // Start-up in its order; the screens' place is taken by the win screen stand-in.
    void Init() {
        events.Init();
        data.Init();
        // This place in the order matters: when progress is saved on the good line, the handlers
        // subscribed later find the stored level already moved on.
        events.NormalGameEvents->OnLineGood.Subscribe(&win, &WinScreen::OnNormalGameLineGood);
        levels.Init(&data);
        rateUs.Init();
        challengeMode.Init();
        challengeLevels.Init();
        challengeUnlock.Init();
        fork.Init();
        openNewLevels.Init();
        tallo.Init();
        bonus.Init();
    }

    // A load passes between the worker and the frames, so the two take turns. The count is fixed:
    // a flow that needs more than four rounds would still be unfinished on return. The frames also
    // advance game time a little, which timed tests must allow for.
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            engine.DrainWorker();
            engine.StepVirtual();
        }
    }
    // The player leaves the logo screen: the default (normal) mode is entered.
    void Enter() {
        // Needs Init first, since the managers must be listening when this is raised.
        events.OnGameLoaded.Raise();
        Settle();
    }
    void GoodLine() {
        // The rating is set before the event so that the handlers can read it. The event goes to
        // the mode being played, and the level stays on the screen until it is finished.
        data.LineRating = 3;
        events.CurrentGameEvents->OnLineGood.Raise();
    }
    // The level slides out (instantly here) and the finish sequence runs.
    void HideAndFinish() {
        events.CurrentGameEvents->OnHideLevel.Raise();
        events.FinishLevel();
        Settle();
    }
    void Next() {
        // Set before the finish sequence, which loads by this number. It comes from the last
        // normal good line, so calling this without a new one would repeat an old value, or 0 at
        // the start.
        data.NextLevelNumber = win.nextLevelNumber;
        HideAndFinish();
    }
    // One won level and whatever follows it. From 9 stored, 10 is stored afterwards, and the
    // screen may hold the next level, a bonus level or nothing new if another screen is due.
    void PlayNormal() {
        GoodLine();
        Next();
    }
    // A replay bought with a video.
    void Replay() {
        // The number from before the good line, so a replay goes back to 9 even if 10 has already
        // been saved. All the fields are set before the finish sequence runs.
        data.NextLevelNumber = win.replayLevelNumber;
        data.SkipInterstitial = true;
        data.IsRestarting = true;
        ++data.ReplayCount;
        HideAndFinish();
    }
    // The bonus screen's next (or give-up) button.
    void FinishBonus() {
        // The bonus is declared over before the level is finished. NextLevelNumber is left alone
        // because the stored level already moved on when the bonus started.
        events.BonusLevelFinished.Raise();
        HideAndFinish();
    }
    void SwitchMode(GameMode mode) {
        events.SwitchGameMode(mode);
        Settle();
    }

    // The number carried by the loaded level, counted from 0 and independent of the stored one, so
    // that tests can compare the two.
    int PlayedLevel() const { return data.CurrentLevel().levelNumber; }
    // The flag alone does not show that the load has finished, so a level must be present too.
    bool BonusOnScreen() const { return data.IsBonusLevelNow && !data.CurrentLevel().IsEmpty(); }
    // Looks only at events since the trace was last cleared.
    bool Saw(const std::string& name) const {
        for (const auto& t : trace)
            if (t == name) return true;
        return false;
    }
};

} // namespace modes_test
