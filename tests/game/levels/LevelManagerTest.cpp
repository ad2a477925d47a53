/*
 * Runs LevelManager against a game world whose level templates lie in a folder of their own and
 * checks which level of the sequence it picks, loads, announces, stores and releases. A test fills
 * the sequence, sets the stored level number and sequence length, then initialises a manager,
 * which reads both. Loads are asynchronous, so the result in the shared data manager and the list
 * of raised events are checked after the fixture has let the worker and a few frames run. The
 * cases cover the end of the sequence, content updates, preloading, replays, bonus levels, missing
 * templates and the material fix applied when a level starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Assets.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/LevelComponent.h"
#include "game/economy/CoinsConfig.h"
#include "game/levels/LevelManager.h"
#include "game/levels/MaterialFix.h"
#include "tests/game/GameWorld.h"

namespace {

// A level template with a picture, a piece and hint dots, in its own asset folder.
void WriteTemplate(const std::filesystem::path& root) {
    // The references starting with @ point into the template itself: the bare one at its root, the
    // others at a child by path. Hints/Hint0 is a child of Hints, so the hint list of a loaded
    // level holds two objects.
    std::filesystem::create_directories(root / "levels/t");
    std::ofstream(root / "levels/t/level.json") << R"({
      "name": "Level t",
      "components": [ {"type": "SpriteRenderer", "m_sortingOrder": 0},
                      {"type": "LevelComponent", "m_mainRenderer": "@", "m_pieceRenderer": "@Piece",
                       "m_hintParent": "@Hints", "m_hints": ["@Hints/Hint0"], "m_hintRadius": 0.3} ],
      "children": [ {"name": "Piece", "components": [{"type": "SpriteRenderer"}]},
                    {"name": "Hints", "children": [{"name": "Hint0", "position": [1, 2, 0],
                                                    "components": [{"type": "HintComponent"}]}]} ] })";
}

// Tests either call Start to set up the fixture's own manager or make one with FreshManager after
// writing the store. Whatever was last put into data and config carries over between the cases of
// one test, so loops set it again.
struct Levels : ::testing::Test, GameWorld {
    std::shared_ptr<LevelSequence> sequence = std::make_shared<LevelSequence>();
    std::vector<std::string> raised;
    engine::Trackable owner;

    void SetUp() override {
        WriteTemplate(dir.Path());
        config.m_levelSequence = sequence;
        config.coinsConfig = std::make_shared<CoinsConfig>();
        // One handler serves three events and tells them apart by address. The pointer is captured
        // by value, because the loop variable is gone when an event is raised.
        for (auto* e : {&events.GameCompleted, &events.GameRestarted, &events.AllowDrawing})
            e->Subscribe(owner, [this, e] {
                raised.push_back(e == &events.GameCompleted ? "GameCompleted"
                                 : e == &events.GameRestarted ? "GameRestarted"
                                                              : "AllowDrawing");
            });
        events.NormalGameEvents->OnLevelStarted.Subscribe(owner, [this] { raised.push_back("OnLevelStarted"); });
    }
    // Builds new configs each time, so no prefab loaded in an earlier case is still held by them.
    // All use the same template file; a level is therefore recognised by its config, not by its
    // content.
    void MakeSequence(int count, bool tutorialFirst = false) {
        sequence->Levels.clear();
        for (int i = 0; i < count; ++i) {
            auto c = std::make_shared<Level::LocalLevelConfig>();
            c->m_levelPath = "levels/t/level.json";
            c->m_tutorial = tutorialFirst && i == 0;
            sequence->Levels.push_back(c);
        }
    }
    // Call it after MakeSequence: the manager's Init records the length of the sequence and may
    // move the stored level. The end type is also set before Init.
    void Start(EndType end) {
        config.m_endType = end;
        events.Init();
        data.Init();
        levels.Init(&data);
    }
    // A second manager over the same store, as at the next start of the game.
    std::unique_ptr<LevelManager> FreshManager(EndType end) {
        // Unlike Start, this leaves events and data as they are, so Init meets exactly the level
        // number and saved length the test has just written.
        auto manager = std::make_unique<LevelManager>();
        manager->Inject(container);
        config.m_endType = end;
        manager->Init(&data);
        return manager;
    }
    // Compares config pointers, since the level number may differ from the index: past the end,
    // number 120 plays index 20 of 50. Gives -1 when the config in play is not in the sequence, as
    // with a bonus level.
    int LoadedIndex() {
        auto current = data.CurrentLevel();
        for (size_t i = 0; i < sequence->Levels.size(); ++i)
            if (sequence->Levels[i].get() == current.config) return static_cast<int>(i);
        return -1;
    }
    // The worker's jobs are finished first, then the frames let the game take up their results and
    // start the level. Checks made before this would see the load still under way.
    void Settle() {
        engine.DrainWorker();
        engine.RunFrames(3);
    }
};

} // namespace

TEST_F(Levels, FreshInstallLoadsTheFirstLevelAndRecordsTheLength) {
    MakeSequence(50);
    Start(EndType::ComingSoonScreen);
    // The length is recorded by Init alone, before any level is loaded.
    EXPECT_EQ(data.SavedLevelSequenceLength(), 50);
    events.LoadFirstLevel.Raise();
    Settle();
    EXPECT_EQ(LoadedIndex(), 0);
    EXPECT_EQ(data.CurrentLevel().levelNumber, 0);
    // The whole list is compared, so this also proves the order, drawing allowed after the level
    // has started, and that neither end-of-game event was raised.
    EXPECT_EQ(raised, (std::vector<std::string>{"OnLevelStarted", "AllowDrawing"}));
    EXPECT_TRUE(data.IsDrawing);
    auto current = data.CurrentLevel();
    ASSERT_FALSE(current.IsEmpty());
    EXPECT_NE(current.pieceImage, nullptr);
    ASSERT_EQ(current.hint.size(), 2u); // the holder first, then its dot
    EXPECT_EQ(current.hint[0]->Name(), "Hints");
    EXPECT_EQ(current.hint[0]->Parent(), current.baseImage.Get()); // moved under the picture
}

// At the start of the game a number past the end wraps round the sequence: 120 with 50 levels
// gives 120 - 2 * 50 = 20. The number itself stays 120, so the player sees 121. With the
// coming-soon screen no level starts and the completed event is the only one raised. The saved
// length equals the real one, which keeps the content-update rule out of the case.
TEST_F(Levels, StoredLevelPastTheEndAtStart) {
    for (EndType end : {EndType::EndlessGame, EndType::ComingSoonScreen}) {
        MakeSequence(50);
        data.SetLevelNumber(120);
        data.SetSavedLevelSequenceLength(50);
        raised.clear();
        auto manager = FreshManager(end);
        manager->LoadFirstLevel();
        Settle();
        if (end == EndType::EndlessGame) {
            EXPECT_EQ(raised.front(), "GameRestarted");
            EXPECT_EQ(LoadedIndex(), 20);
            EXPECT_EQ(data.CurrentLevel().levelNumber, 120);
            EXPECT_EQ(data.LevelShownNumber(), 121);
            // The level is removed, and a frame run, so that the second end type starts without
            // one on the screen.
            manager->DestroyLevel();
            engine.RunFrames(1);
        } else {
            EXPECT_EQ(raised, (std::vector<std::string>{"GameCompleted"}));
        }
    }
}

// Going on from the last level, index 49, to number 50 differs from a start past the end: the
// endless game draws a random index instead of wrapping, and stores the new number. The fixed seed
// makes the draw repeatable.
TEST_F(Levels, NextLevelPastTheEnd) {
    engine::Random::Seed(7);
    for (EndType end : {EndType::EndlessGame, EndType::ComingSoonScreen}) {
        MakeSequence(50);
        data.SetLevelNumber(49);
        data.SetSavedLevelSequenceLength(50);
        // Emptied for each end type, so the check that no level appeared cannot be misled by a
        // level from the pass before.
        data.SetCurrentLevel({});
        data.NextLevelNumber = 50;
        raised.clear();
        auto manager = FreshManager(end);
        manager->LoadNextLevel();
        Settle();
        if (end == EndType::EndlessGame) {
            EXPECT_EQ(raised.front(), "GameRestarted");
            EXPECT_EQ(data.LevelNumber(), 50);
            // The draw leaves out the first three levels, indices 0 to 2.
            EXPECT_GE(LoadedIndex(), 3);
            EXPECT_LT(LoadedIndex(), 50);
            manager->DestroyLevel();
            engine.RunFrames(1);
        } else {
            EXPECT_EQ(raised, (std::vector<std::string>{"GameCompleted"}));
            EXPECT_EQ(data.LevelNumber(), 49); // nothing stored
            EXPECT_TRUE(data.CurrentLevel().IsEmpty());
        }
    }
}

// Numbers 8 to 207 are all past the end of 8 levels, so each round draws. With five even choices,
// the chance that 200 draws miss one of them is about 5 * 0.8^200, far too small to matter, so no
// seed is needed.
TEST_F(Levels, EndlessRandomIndexCoversThreeToTheEnd) {
    MakeSequence(8);
    Start(EndType::EndlessGame);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        data.NextLevelNumber = 8 + i;
        levels.LoadNextLevel();
        Settle();
        seen.insert(LoadedIndex());
        levels.DestroyLevel();
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
}

// The sequence grew from 40 to 60 levels, so index 40 is the first new one. A stored 40 is already
// there, 55 had run on past the old end and is pulled back to 40, and 12 is still inside the old
// sequence and stays.
TEST_F(Levels, ContentUpdateMovesAFinishedPlayerToTheFirstNewLevel) {
    struct Case {
        int stored, expected;
    } cases[] = {{40, 40}, {55, 40}, {12, 12}};
    for (const auto& c : cases) {
        MakeSequence(60);
        data.SetSavedLevelSequenceLength(40);
        data.SetLevelNumber(c.stored);
        auto manager = FreshManager(EndType::ComingSoonScreen);
        EXPECT_EQ(data.LevelNumber(), c.expected) << c.stored;
        EXPECT_EQ(data.SavedLevelSequenceLength(), 60);
    }
}

// The first level starts decoding before the managers are set up: the level Init will
// leave stored, and the load PreloadFirstLevel then announces is that same one.
TEST_F(Levels, TheFirstLevelsEarlyLoadIsTheOneAnnounced) {
    // In order: a plain stored level; one past the old end of 40, moved to the first new level; a
    // saved length of 0, which must not count as an update, or 3 would be moved to 0; and one past
    // the end, wrapped to 64 - 60 = 4.
    struct Case {
        int stored, savedLength, expected;
    } cases[] = {{12, 60, 12}, {55, 40, 40}, {3, 0, 3}, {64, 60, 4}};
    // Start is not used here, because it would also initialise the fixture's own manager beside
    // the one under test.
    events.Init();
    data.Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        MakeSequence(60);
        data.SetSavedLevelSequenceLength(c.savedLength);
        data.SetLevelNumber(c.stored);
        LevelManager manager;
        manager.Inject(container);
        manager.StartFirstLevelLoad(&data);
        // Checked without settling: the config holds its load from the moment it starts, and no
        // other level may have been touched.
        for (int i = 0; i < 60; ++i) {
            auto* level = static_cast<Level::LocalLevelConfig*>(sequence->Levels[static_cast<size_t>(i)].get());
            EXPECT_EQ(level->loadedPrefab != nullptr, i == c.expected) << i;
        }
        manager.Init(&data);
        std::shared_ptr<engine::AsyncOperation> announced;
        auto id = events.LevelLoadStarted.Subscribe(owner, [&](std::shared_ptr<engine::AsyncOperation> load) {
            announced = load;
        });
        events.OnGameStarted.Raise();
        // LoadPrefab returns the load already held by the config, so equality means the early load
        // was reused and not started a second time.
        EXPECT_EQ(announced, sequence->Levels[static_cast<size_t>(c.expected)]->LoadPrefab());
        // The handler writes to a local of this pass, so it must be gone before the pass ends.
        events.LevelLoadStarted.Unsubscribe(id);
        Settle();
    }
}

TEST_F(Levels, ReplayKeepsTheHandleAndALevelLeftNormallyIsReleased) {
    MakeSequence(5);
    Start(EndType::ComingSoonScreen);
    events.LoadFirstLevel.Raise();
    Settle();
    auto* config0 = sequence->Levels[0].get();
    // Keeping this copy also keeps the first load alive, so a later load cannot get the same
    // address and the final inequality is meaningful.
    auto handle = config0->LoadPrefab();
    // With the restart flag set, finishing removes the level from the screen but leaves its
    // template loaded for the replay. With the flag off, the same event releases it, and the next
    // LoadPrefab has to start a new load.
    data.IsRestarting = true;
    events.NormalGameEvents->OnLevelFinished.Raise();
    engine.RunFrames(1);
    EXPECT_TRUE(data.CurrentLevel().IsEmpty());
    EXPECT_EQ(config0->LoadPrefab(), handle);

    data.IsRestarting = false;
    events.LoadFirstLevel.Raise();
    Settle();
    events.NormalGameEvents->OnLevelFinished.Raise();
    engine.RunFrames(1);
    EXPECT_NE(config0->LoadPrefab(), handle);
}

// Every finished level counts once, in either mode and when replayed; leaving a
// mode without finishing its level does not.
TEST_F(Levels, FinishedLevelsOfBothModesCountAsPlayed) {
    // The normal finish and the replayed one make 2, the challenge finish makes 3. Starting a
    // level and switching modes in either direction add nothing.
    MakeSequence(5);
    Start(EndType::ComingSoonScreen);
    events.LoadFirstLevel.Raise();
    Settle();
    EXPECT_EQ(levels.LevelsPlayed(), 0);
    events.FinishLevel();
    data.IsRestarting = true;
    events.FinishLevel();
    data.IsRestarting = false;
    EXPECT_EQ(levels.LevelsPlayed(), 2);

    events.SwitchGameMode(GameMode::Challenge);
    events.FinishLevel();
    events.SwitchGameMode(GameMode::Normal);
    EXPECT_EQ(levels.LevelsPlayed(), 3);
}

// A good line warms the template of the level the player goes on to: the one after the
// level on the screen, whether or not the win screen has stored the next number already;
// after a bonus level, the stored number (moved on when the bonus started).
TEST_F(Levels, AGoodLinePreloadsTheLevelPlayedNext) {
    // The first two cases show that the choice follows the level on the screen: 2 + 1 = 3, where
    // stored + 1 would give 4 in the first. In the bonus case that sum would give 1, but the
    // stored 5 is expected.
    struct Case {
        const char* name;
        int playing, stored;
        bool bonus;
        int expected;
    } cases[] = {{"stored number moved on by the good line", 2, 3, false, 3},
                 {"stored number still the level in play", 2, 2, false, 3},
                 {"bonus level", 0, 5, true, 5}};
    for (const auto& c : cases) {
        MakeSequence(8);
        data.SetSavedLevelSequenceLength(8);
        auto manager = FreshManager(EndType::ComingSoonScreen);
        data.SetLevelNumber(c.playing);
        data.NextLevelNumber = c.playing;
        manager->LoadNextLevel();
        Settle();
        // Set only after the load, since LoadNextLevel stores the number it loads and would
        // overwrite the case's stored one. The sequence level on the screen merely stands in for a
        // bonus level here.
        data.IsBonusLevelNow = c.bonus;
        data.SetLevelNumber(c.stored);
        auto loaded = [&](int i) { return static_cast<Level::LocalLevelConfig&>(*sequence->Levels[i]).loadedPrefab != nullptr; };
        // Without this the check after the preload could pass on a template that was loaded
        // already.
        ASSERT_FALSE(loaded(c.expected)) << c.name;
        manager->PreloadNextLevel();
        EXPECT_TRUE(loaded(c.expected)) << c.name;
        for (int i = 0; i < 8; ++i)
            if (i != c.expected && i != c.playing) {
                EXPECT_FALSE(loaded(i)) << c.name << ": level " << i;
            }
        manager->DestroyLevel();
        data.IsBonusLevelNow = false;
        engine.RunFrames(1);
    }
}

// Where level files are fetched (the browser's page), a level that starts asks for the
// folder of the level played next, so that the good line's preload finds its files;
// after the last level, with the coming-soon screen next, it asks for none.
TEST_F(Levels, AStartedLevelFetchesTheFolderOfTheLevelPlayedNext) {
    std::vector<std::string> asked;
    // The hook records the folders and reports them ready at once, so the load goes on with the
    // files on disk.
    engine::Assets::SetRemoteFiles({nullptr, [&](const std::vector<std::string>& folders, std::function<void()> ready) {
                                        asked.insert(asked.end(), folders.begin(), folders.end());
                                        ready();
                                    }});
    const struct {
        const char* name;
        int playing;
        const char* expected; // the level folder asked for besides the one played
    } cases[] = {{"the next in the sequence", 2, "n3"}, {"the last level", 7, nullptr}};
    for (const auto& c : cases) {
        MakeSequence(8);
        // The level played keeps the folder t, the only one that exists; the others get distinct
        // names. Any recorded folder other than t thus tells which further level was asked for.
        for (int i = 0; i < 8; ++i)
            if (i != c.playing)
                static_cast<Level::LocalLevelConfig&>(*sequence->Levels[i]).m_levelPath =
                    "levels/n" + std::to_string(i) + "/level.json";
        data.SetSavedLevelSequenceLength(8);
        auto manager = FreshManager(EndType::ComingSoonScreen);
        data.SetLevelNumber(c.playing);
        data.NextLevelNumber = c.playing;
        asked.clear();
        manager->LoadNextLevel();
        Settle();
        ASSERT_EQ(LoadedIndex(), c.playing) << c.name;
        std::set<std::string> others;
        for (const auto& folder : asked)
            if (std::filesystem::path(folder).filename() != "t") others.insert(std::filesystem::path(folder).filename());
        EXPECT_EQ(others, c.expected ? std::set<std::string>{c.expected} : std::set<std::string>{}) << c.name;
        manager->DestroyLevel();
        engine.RunFrames(1);
    }
    // The hook belongs to the engine, not to the fixture, and refers to a local list, so it is
    // taken out before the test ends.
    engine::Assets::SetRemoteFiles({});
}

// Past the end of an endless game the next level is drawn at random; the preload and the
// load draw it once, so the warmed template is the one that comes.
TEST_F(Levels, PastTheEndThePreloadedLevelIsTheOneThatLoads) {
    engine::Random::Seed(11);
    MakeSequence(8);
    Start(EndType::EndlessGame);
    auto loadedIndices = [&] {
        std::vector<int> out;
        for (int i = 0; i < 8; ++i)
            if (static_cast<Level::LocalLevelConfig&>(*sequence->Levels[i]).loadedPrefab) out.push_back(i);
        return out;
    };
    std::set<int> seen;
    // Each round plays number n - 1, warms the level for n, leaves, and then loads n. From 8 on
    // every number is past the end of the 8 levels, so each choice is a random one.
    for (int n = 9; n < 40; ++n) {
        data.NextLevelNumber = n - 1;
        levels.LoadNextLevel();
        Settle();
        const int playing = LoadedIndex();
        levels.PreloadNextLevel();
        levels.DestroyLevel(); // releases the level played, not the one warmed
        engine.RunFrames(1);
        const auto warmed = loadedIndices();
        ASSERT_LE(warmed.size(), 1u);
        // When the draw for n repeats the level being played, leaving that level releases its
        // template and nothing stays warm. The level to expect is then the one just played.
        const int expected = warmed.empty() ? playing : warmed.front();
        data.NextLevelNumber = n;
        levels.LoadNextLevel();
        Settle();
        EXPECT_EQ(LoadedIndex(), expected) << "level number " << n;
        seen.insert(expected);
        levels.DestroyLevel();
        engine.RunFrames(1);
    }
    EXPECT_GT(seen.size(), 2u); // still drawn at random
}

TEST_F(Levels, TutorialOnlyWhileNeverRestartedAndBonusAtNumberZero) {
    MakeSequence(5, /*tutorialFirst=*/true);
    Start(EndType::ComingSoonScreen);
    events.LoadFirstLevel.Raise();
    Settle();
    EXPECT_TRUE(data.CurrentLevel().Tutorial);
    levels.DestroyLevel();
    // The config is still marked as a tutorial; a restart count above zero is enough to switch it
    // off.
    data.SetRestartCount(1);
    events.LoadFirstLevel.Raise();
    Settle();
    EXPECT_FALSE(data.CurrentLevel().Tutorial);
    levels.DestroyLevel();

    // A number other than zero is stored, so that the 0 checked below can only come from the bonus
    // load. The bonus level is passed as a config and is not part of the sequence.
    data.SetLevelNumber(3);
    Level::LocalLevelConfig bonus;
    bonus.m_levelPath = "levels/t/level.json";
    events.LoadBonusLevel.Raise(&bonus);
    Settle();
    EXPECT_EQ(data.CurrentLevel().config, &bonus);
    EXPECT_EQ(data.CurrentLevel().levelNumber, 0);
}

// A missing template is named in the log and passed over: the next level of the
// sequence is played and stored; when no level loads at all, none appears and the
// log says that nothing can be played.
TEST_F(Levels, AMissingTemplateIsReportedAndTheNextLevelIsPlayedInstead) {
    MakeSequence(4);
    std::static_pointer_cast<Level::LocalLevelConfig>(sequence->Levels[0])->m_levelPath = "levels/none/level.json";
    Start(EndType::ComingSoonScreen);
    // Cleared so that the message found below comes from this load.
    engine::Log::Clear();
    events.LoadFirstLevel.Raise();
    Settle();
    EXPECT_TRUE(engine::Log::Contains("levels/none/level.json"));
    ASSERT_FALSE(data.CurrentLevel().IsEmpty());
    EXPECT_EQ(data.CurrentLevel().levelNumber, 1);
    EXPECT_EQ(data.LevelNumber(), 1);
    // The level that failed must not announce a start; only the one played in its place does.
    EXPECT_EQ(std::count(raised.begin(), raised.end(), "OnLevelStarted"), 1);
}

TEST_F(Levels, WhenNoTemplateLoadsNoLevelAppearsAndTheLogSaysNothingCanBePlayed) {
    MakeSequence(3);
    for (auto& level : sequence->Levels)
        std::static_pointer_cast<Level::LocalLevelConfig>(level)->m_levelPath = "levels/none/level.json";
    // Even the endless game, which otherwise has a level for every number, has to give up here
    // instead of trying the sequence round and round.
    Start(EndType::EndlessGame);
    engine::Log::Clear();
    events.LoadFirstLevel.Raise();
    Settle();
    EXPECT_TRUE(data.CurrentLevel().IsEmpty());
    EXPECT_EQ(std::count(raised.begin(), raised.end(), "OnLevelStarted"), 0);
    EXPECT_TRUE(engine::Log::Contains("No level of the sequence can be loaded: nothing can be played."));
}

TEST_F(Levels, MaterialFixSwapsTheFirstLevelOnlyAndLogsUnknownMaterials) {
    MakeSequence(4);
    Start(EndType::ComingSoonScreen);
    MaterialFix& fix = *installer.m_materialFix;
    auto ours = std::make_shared<const engine::Material>(engine::Material{"LevelSprite", {1, 0.5f, 0.5f, 1}});
    fix.m_materials = {ours};
    fix.Init();
    auto tag = [&](const char* name) {
        auto level = data.CurrentLevel();
        std::vector<engine::SpriteRenderer*> renderers;
        level.baseImage->GetComponentsInChildren(renderers);
        // Each renderer gets a new material with only the name in common with ours, so finding our
        // pointer afterwards proves that the fix matched by name and swapped it.
        for (auto* r : renderers) r->SetSharedMaterial(std::make_shared<const engine::Material>(engine::Material{name}));
    };
    // The level is tagged before the fix runs: the fix subscribed after the loader's own handlers.
    events.NormalGameEvents->OnLevelStarted.Unsubscribe(&fix, &MaterialFix::FixLevel);
    // Handlers run in the order they subscribed, so the fix sees the names set here. Level 0 gets
    // a name the fix knows, later levels one it does not.
    events.NormalGameEvents->OnLevelStarted.Subscribe(owner, [&] { tag(data.LevelNumber() == 0 ? "LevelSprite" : "Other"); });
    events.NormalGameEvents->OnLevelStarted.Subscribe(&fix, &MaterialFix::FixLevel);
    events.LoadFirstLevel.Raise();
    Settle();
    EXPECT_EQ(data.CurrentLevel().LevelComponent->MainRenderer()->SharedMaterial(), ours);
    levels.DestroyLevel();
    engine::Log::Clear();
    data.SetLevelNumber(1);
    events.LoadFirstLevel.Raise();
    Settle();
    // m_replaceOnce: the second level keeps its own material and nothing is logged.
    EXPECT_EQ(data.CurrentLevel().LevelComponent->MainRenderer()->SharedMaterial()->name, "Other");
    EXPECT_FALSE(engine::Log::Contains("Could not find material instance for"));

    // Called directly on the second level, still on the screen with its material Other. Without
    // the replace-once limit the unknown name is looked up and logged, which shows that the
    // silence above came from that limit.
    MaterialFix strict;
    strict.Inject(container);
    strict.m_replaceOnce = false;
    strict.FixLevel();
    EXPECT_TRUE(engine::Log::Contains("Could not find material instance for Other"));
}
