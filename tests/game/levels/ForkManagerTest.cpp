#include <gtest/gtest.h>

#include "game/levels/RateUsConfig.h"
#include "game/levels/RateUsLevel.h"
#include "tests/game/modes/ModesWorld.h"

using modes_test::World;

namespace {

struct Fork : ::testing::Test {
    World w;
    // The player resumes at the level shown as `shown`.
    void StartAt(int shown) {
        w.data.SetLevelNumber(shown - 1);
        w.Init();
        w.Enter();
        w.trace.clear();
    }
};

// Records the full-screen ads the SDK starts.
struct AdLog : TalloAdPresenter {
    std::vector<std::string> placements;
    void AdStarted(const TalloAdView& ad) override { placements.push_back(ad.placement); }
    void AdEnded(const TalloAdView&, bool) override {}
    void BannerVisibilityChanged(bool) override {}
};

// Starts the SDK with the given settings document and waits until an interstitial is ready.
std::shared_ptr<AdLog> StartSdk(World& w, const std::string& settings) {
    auto path = w.dir.Path() / "sdk.json";
    // Interstitials whenever one is loaded, unless the test sets a pacing of its own.
    auto doc = nlohmann::json::parse(settings);
    if (!doc["ads"].contains("pacing"))
        doc["ads"]["pacing"] = {{"interstitialFromLevel", 1}, {"interstitialGap", 0}, {"afterRewardedGap", 0}};
    modes_test::WriteFile(path, doc.dump());
    TalloSettings host;
    host.assetsDir = w.dir.Str();
    host.settingsFile = path.string();
    Tallo::init(host);
    auto log = std::make_shared<AdLog>();
    Tallo::Ads().SetPresenter(log);
    for (int i = 0; i < 200 && !(Tallo::isInitialized() && Tallo::isInterstitialAvailable("x")); ++i) {
        Tallo::Step();
        w.engine.StepVirtual();
    }
    return log;
}

} // namespace

// Several rules qualify for the same level; the first in the order wins and only it.
TEST(ForkOrder, OneOfFourInOrderChallengeBonusPacksNext) {
    struct Case {
        bool challenge, challengeMode, bonus, packs;
        const char* expected;
    } cases[] = {
        {true, true, true, true, "ChallengeUnlocked"},
        {true, false, true, true, "BonusLevelUnlocked"}, // gameplay_challenge 0: the bonus check next
        {false, true, true, true, "BonusLevelUnlocked"},
        {false, true, false, true, "ShowPacks"},
        {false, true, false, false, "OnForkFinished"},
    };
    for (const auto& c : cases) {
        World world;
        if (c.challenge) world.AddChallenge(10, 60, 3);
        world.AddChallenge(30, 60, 3); // the challenge list is never empty
        if (c.bonus) world.bonusSettings->firstBonusAppearance = 10;
        if (c.packs) world.packSettings->firstPacksAppearance = 10;
        auto remote = World::AllOn();
        remote.gameplay_challenge = c.challengeMode ? 1 : 0;
        World::Remote(remote);
        world.data.SetLevelNumber(9);
        world.Init();
        world.Enter();
        world.trace.clear();
        world.PlayNormal();
        const std::vector<std::string> forks = {"ChallengeUnlocked", "BonusLevelUnlocked", "ShowPacks",
                                                "OnNewLevelsOffered", "OnForkFinished"};
        std::vector<std::string> seen;
        for (const auto& t : world.trace)
            if (std::find(forks.begin(), forks.end(), t) != forks.end()) seen.push_back(t);
        // A bonus level that starts ends later with its own OnForkFinished; here it has not ended.
        EXPECT_EQ(seen, std::vector<std::string>{c.expected}) << c.expected;
        EXPECT_EQ(world.fork.level, 10);
    }
}

TEST_F(Fork, RewardedReplaySkipsTheInterstitialAndEveryUnlockCheck) {
    w.AddChallenge(10, 60, 3);
    w.bonusSettings->firstBonusAppearance = 10;
    auto ads = StartSdk(w, "{}");
    World::Remote(World::AllOn()); // after the SDK start, which reads its own switches
    StartAt(10);
    w.GoodLine();
    w.Replay();
    EXPECT_TRUE(ads->placements.empty());
    EXPECT_EQ(w.trace, std::vector<std::string>{"OnForkFinished"});
    EXPECT_FALSE(w.data.SkipInterstitial);
    EXPECT_FALSE(w.data.IsRestarting);
    EXPECT_EQ(w.PlayedLevel(), 9); // the same level again
    EXPECT_FALSE(w.data.IsBonusLevelNow);

    // Finishing it normally asks for the interstitial and forks again.
    w.PlayNormal();
    EXPECT_EQ(ads->placements, std::vector<std::string>{"ad_interstitial_complete"});
    EXPECT_TRUE(w.Saw("ChallengeUnlocked"));
}

// The interstitial opens while the next level comes in: never over a tutorial,
// which plays on the first lap only.
TEST_F(Fork, NoInterstitialOpensOverATutorialLevel) {
    auto* sequence = w.config.m_levelSequence.get();
    for (int i : {1, 2}) static_cast<Level::LocalLevelConfig*>(sequence->Levels[static_cast<size_t>(i)].get())->m_tutorial = true;
    auto ads = StartSdk(w, "{}");
    StartAt(1);
    w.PlayNormal(); // to the tutorial at 2
    w.PlayNormal(); // to the tutorial at 3
    EXPECT_TRUE(ads->placements.empty());
    w.PlayNormal(); // to level 4
    EXPECT_EQ(ads->placements, std::vector<std::string>{"ad_interstitial_complete"});
    // On a later lap the levels are no tutorials any more.
    w.data.SetRestartCount(1);
    ads->placements.clear();
    w.data.SetLevelNumber(0);
    StartAt(1);
    w.engine.RunSeconds(10); // the last interstitial closes
    w.PlayNormal();
    EXPECT_EQ(ads->placements, std::vector<std::string>{"ad_interstitial_complete"});
}

TEST_F(Fork, FirstEntryLoadsTheStoredLevelEvenWhenABonusIsDueAndTheBonusStillComesAfterIt) {
    w.bonusSettings->firstBonusAppearance = 9;
    w.bonusSettings->bonusLevelPeriod = 1;
    World::Remote(World::AllOn());
    w.data.SetLevelNumber(8); // re-entering would examine 9
    w.Init();
    w.Enter();
    EXPECT_EQ(w.trace, std::vector<std::string>{"LoadFirstLevel"});
    EXPECT_EQ(w.PlayedLevel(), 8);
    // The first level of the run is a bonus trigger: the start-up switch must not swallow it.
    w.PlayNormal();
    EXPECT_TRUE(w.Saw("BonusLevelUnlocked"));
    EXPECT_TRUE(w.BonusOnScreen());
}

TEST_F(Fork, ReturningFromTheChallengeModeWithoutABonusInPlayLoadsTheStoredLevel) {
    w.AddChallenge(10, 60, 3);
    w.bonusSettings->firstBonusAppearance = 12;
    w.bonusSettings->bonusLevelPeriod = 1; // every number from 12 on qualifies
    World::Remote(World::AllOn());
    StartAt(12);
    w.SwitchMode(GameMode::Challenge);
    w.trace.clear();
    w.SwitchMode(GameMode::Normal);
    EXPECT_EQ(w.trace, std::vector<std::string>{"LoadFirstLevel"});
    EXPECT_EQ(w.PlayedLevel(), 11);
}

TEST(RatePrompt, AskedAtTheFirstGoodLineOfShownLevelFourOnly) {
    const std::string sdk = R"({"ratePrompt": {"minSessions": 0, "minLevels": 0, "repeatAfterSessions": 1}})";
    for (int shown : {3, 4, 5}) {
        World world;
        StartSdk(world, sdk);
        world.data.SetLevelNumber(shown - 1);
        world.Init();
        int asked = 0;
        world.events.ShowCustomRateUs.Subscribe(world.owner, [&] { ++asked; });
        world.Enter();
        world.GoodLine();
        EXPECT_EQ(asked, shown == 4 ? 1 : 0) << "shown level " << shown;
    }
}

TEST_F(Fork, RatePromptIsAskedAgainWhenLevelFourIsReplayed) {
    const std::string sdk = R"({"ratePrompt": {"minSessions": 0, "minLevels": 0, "repeatAfterSessions": 1}})";
    StartSdk(w, sdk);
    StartAt(4);
    int asked = 0;
    w.events.ShowCustomRateUs.Subscribe(w.owner, [&] { ++asked; });
    w.GoodLine();
    w.Replay();
    EXPECT_EQ(w.data.LevelShownNumber(), 4);
    EXPECT_TRUE(w.rateUs.Armed());
    // The SDK lets a prompt come once a session: start a new one for the second ask.
    Tallo::Reset();
    StartSdk(w, sdk);
    w.GoodLine();
    EXPECT_EQ(asked, 2);
}

TEST_F(Fork, RatePromptIsDisarmedWhenTheLevelFinishesWithoutAGoodLine) {
    StartAt(4);
    EXPECT_TRUE(w.rateUs.Armed());
    w.HideAndFinish(); // the skip button
    EXPECT_FALSE(w.rateUs.Armed());
}

// A level template's own rate prompt: asked after the delay, only while enabled.
TEST_F(Fork, RateUsLevelAsksAfterTheDelayWhileEnabled) {
    StartSdk(w, R"({"ratePrompt": {"minSessions": 0, "minLevels": 0, "repeatAfterSessions": 1}})");
    w.config.m_rateUsConfig->m_delayAfterLineGood = 1.5f;
    StartAt(7);
    int asked = 0;
    w.events.ShowCustomRateUs.Subscribe(w.owner, [&] { ++asked; });
    w.container.Bind<EventManager>(&w.events);
    w.container.Bind<ConfigManager>(&w.config);
    w.container.Bind<TalloController>(&w.tallo);
    auto& holder = w.engine.ActiveScene().CreateObject("Rate");
    auto& rate = holder.AddComponent<RateUsLevel>();
    w.container.InjectInto(rate);
    rate.SetEnabled(false);
    w.GoodLine();
    w.engine.RunSeconds(2);
    EXPECT_EQ(asked, 0); // disabled: not listening
    rate.SetEnabled(true);
    w.GoodLine();
    w.engine.RunSeconds(1.4);
    EXPECT_EQ(asked, 0);
    w.engine.RunSeconds(0.2);
    EXPECT_EQ(asked, 1);
}

TEST(NewLevelsOffer, TriggerLevelsTenTwentyFiveFortyOfSixty) {
    World w;
    w.Init();
    EXPECT_EQ(w.openNewLevels.LevelsCount(10), 15);
    EXPECT_EQ(w.openNewLevels.LevelsCount(25), 15);
    EXPECT_EQ(w.openNewLevels.LevelsCount(40), 20);
    const auto& settings = *w.offerSettings;
    EXPECT_EQ(settings.TriggerIndex(25), 1);
    EXPECT_EQ(settings.TriggerIndex(26), -1);
    EXPECT_EQ(settings.CompletedOpens(9), 0);
    EXPECT_EQ(settings.CompletedOpens(40), 3);
    EXPECT_TRUE(settings.IsTrigger(25, 1));
    EXPECT_FALSE(settings.IsTrigger(10, 1)); // already opened
    // A number outside the list has no batch: an error, never a read outside the list.
    engine::Log::Clear();
    EXPECT_EQ(w.openNewLevels.LevelsCount(26), 0);
    EXPECT_EQ(settings.UnlocksCount(2), 0);
    EXPECT_TRUE(engine::Log::Contains("is no trigger level"));
    EXPECT_TRUE(engine::Log::Contains("No batch of new levels after trigger 2"));

    w.data.SetLevelNumber(24); // shown 25
    w.events.OnNewLevelsLoaded.Raise();
    EXPECT_EQ(w.data.OpenedLevels(), 2);
}

TEST(NewLevelsOffer, AllowedOnlyWhenSwitchedOnAndNotYetOpened) {
    World w;
    w.Init();
    EXPECT_FALSE(w.openNewLevels.Allowed(10)); // gameplay_buylevel is 0 by default
    TalloGameConfig remote;
    remote.gameplay_buylevel = 1;
    World::Remote(remote);
    EXPECT_TRUE(w.openNewLevels.Allowed(10));
    EXPECT_FALSE(w.openNewLevels.Allowed(11));
    w.data.SetOpenedLevels(1);
    EXPECT_FALSE(w.openNewLevels.Allowed(10));
    EXPECT_TRUE(w.openNewLevels.Allowed(25));
    w.offerSettings->m_allowed = false;
    EXPECT_FALSE(w.openNewLevels.Allowed(25));
}

// The offer is made after the trigger level is finished, about that level; without
// its screen the game goes on to the next level instead of stopping.
TEST(NewLevelsOffer, ForkOffersAtTheTriggerLevelJustFinished) {
    for (bool saveOnLineGood : {false, true}) {
        World w;
        w.config.m_saveProgressOnLineGood = saveOnLineGood;
        TalloGameConfig remote;
        remote.gameplay_buylevel = 1;
        World::Remote(remote);
        int offeredAt = -1, storedAtOffer = -1;
        w.events.OnNewLevelsOffered.Subscribe(w.owner, [&] {
            offeredAt = w.openNewLevels.OfferedLevel();
            storedAtOffer = w.data.LevelNumber();
        });
        w.data.SetLevelNumber(9);
        w.Init();
        w.Enter();
        w.PlayNormal();
        EXPECT_EQ(offeredAt, 10) << saveOnLineGood;
        EXPECT_EQ(storedAtOffer, 10) << saveOnLineGood; // the won level is not stored again
        EXPECT_EQ(w.PlayedLevel(), 10); // no offer screen in this build: on to the level shown as 11
        EXPECT_EQ(w.data.LevelNumber(), 10);
    }
}

// An offer the game died on (the stored level is already past its level) is not made
// again: the next start goes on at the stored level, after the won one.
TEST(NewLevelsOffer, AnOfferTheGameDiedOnLeavesTheWonLevelBehind) {
    World w;
    TalloGameConfig remote;
    remote.gameplay_buylevel = 1;
    World::Remote(remote);
    int offers = 0;
    w.events.OnNewLevelsOffered.Subscribe(w.owner, [&] { ++offers; });
    w.data.SetLevelNumber(10); // the level shown as 10 was won, its offer not taken
    w.Init();
    w.Enter();
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(w.data.LevelNumber(), 10);
    EXPECT_EQ(w.PlayedLevel(), 10);
}
