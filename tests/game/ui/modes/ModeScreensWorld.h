/*
 * Prepares the state that the mode-screen tests start from and records what the screens do. The
 * constructor starts the SDK, fills the config with fixed values and then subscribes its
 * recorders; a test raises events or calls handlers, moves time on with Seconds and reads trace
 * and videos. A fixture has to check ok before it goes on, since the constructor carries on even
 * if the SDK did not start.
 */
#pragma once
// The mode screens over the shipped templates, with the real ads facade and SDK
// (ads ready at once, two-second videos), a challenge list, coin pools and
// package skins set per test, and a platform that records the addresses it is
// asked to open instead of opening them (the world's).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../UiWorld.h"
#include "game/core/GameEvents.h"
#include "game/economy/CoinsPool.h"
#include "game/levels/LevelConfig.h"
#include "game/levels/OpenNewLevelsConfig.h"
#include "game/modes/bonus/BonusLevelConfigs.h"
#include "game/modes/bonus/BonusPacksConfig.h"
#include "game/modes/bonus/PackagesConfig.h"
#include "game/modes/challenge/ChallengeConfig.h"
#include "game/publisher/TalloController.h"
#include "game/ui/SocialConfig.h"
#include "game/ui/UiConfig.h"
#include "tests/sdk/TalloTestSupport.h"

namespace modes_screens {

using uiworld::json;

// A pool with one value can only pay that value, which is why tests can compare exact amounts.
inline std::shared_ptr<CoinsPool> Pool(std::vector<int> values) {
    auto pool = std::make_shared<CoinsPool>();
    for (int v : values) pool->m_pool.push_back({v, 1});
    return pool;
}

struct World : uiworld::World {
    // The config shares this object, so challenges added after construction are seen through it as
    // well.
    std::shared_ptr<ChallengeConfig> challenges = std::make_shared<ChallengeConfig>();
    std::shared_ptr<ChallengeConfig> altChallenges = std::make_shared<ChallengeConfig>();
    std::vector<std::string> trace; // the events the screens raise, in order
    int videos = 0;                 // interstitials and rewarded videos shown

    World() {
        ok = StartSdk();
        // A test may call Remote again with a changed copy of these settings to turn one switch.
        Remote(AllOn());
        config.m_challenge = challenges;
        config.m_challengeAlternative = altChallenges;
        // The two pools hold different amounts, so a payment in the trace shows which one it came
        // from.
        config.m_challengeCoins = Pool({70});
        config.m_bonusCoins = Pool({40});
        config.m_package = std::make_shared<PackagesConfig>();
        for (int i = 0; i < 8; ++i)
            config.m_package->m_skins.push_back({"ui/icons/package.png", "ui/icons/package.png",
                                                 "ui/icons/package.png"});
        config.m_bonusPacksConfigs = std::make_shared<BonusPacksConfig>();
        // Skins go in pairs, {0, 1} up to {6, 7}, which uses exactly the eight skins added above.
        // A fifth pair would need two more of them.
        for (int c = 0; c < 4; ++c) config.m_bonusPacksConfigs->m_packSkins.push_back({2 * c, 2 * c + 1});
        config.m_bonusPacksConfigs->m_skipDelay = 3;
        config.m_bonusLevelConfigs = std::make_shared<BonusLevelConfigs>();
        config.m_bonusLevelConfigs->m_skipDelay = 3;
        config.m_socialConfig = std::make_shared<SocialConfig>();
        config.m_socialConfig->m_facebookPage = "https://example.org/social";
        config.m_socialConfig->m_instagramPage = "https://example.org/gallery";
        config.m_ui = std::make_shared<UiConfig>();
        config.m_openNewLevelsConfigs = std::make_shared<OpenNewLevelsConfig>();
        challenges->m_winUiDelay = 1;
        challenges->m_looseUiDelay = 1;
        challenges->m_skipDelay = 3;
        tallo.Init();
        events.VideoStarted.Subscribe(owner, [this] { ++videos; });
        // Offline: a video that is not there fails at once.
        events.PingStarted.Subscribe(owner, [this] { events.PingFailed.Raise(); });
        // Holds addresses so that the real events are subscribed to, not copies. The first entry
        // names std::pair and fixes the type of the others.
        for (auto [event, name] : {std::pair{&events.ShowChallengeStart, "ShowChallengeStart"},
                                   {&events.ChallengeMenuShow, "ChallengeMenuShow"},
                                   {&events.ShowHome, "ShowHome"},
                                   {&events.BonusRewarded, "BonusRewarded"},
                                   {&events.BonusLevelFinished, "BonusLevelFinished"},
                                   {&events.OnForkFinished, "OnForkFinished"},
                                   {&events.PackageCollected, "PackageCollected"},
                                   {&events.OnNewLevelsLoaded, "OnNewLevelsLoaded"},
                                   {&events.GameRestarted, "GameRestarted"},
                                   {&events.OnGameLoaded, "OnGameLoaded"}})
            event->Subscribe(owner, [this, name = std::string(name)] { trace.push_back(name); });
        events.NormalGameEvents->OnHideLevel.Subscribe(owner, [this] { trace.push_back("OnHideLevel"); });
        // An amount of 40 with fly set gives "CoinsRewarded 40 fly", without it "CoinsRewarded
        // 40". Tests compare the whole text, so the format must stay as it is.
        events.CoinsRewarded.Subscribe(owner, [this](int amount, bool fly) {
            trace.push_back("CoinsRewarded " + std::to_string(amount) + (fly ? " fly" : ""));
        });
        events.PackageRewarded.Subscribe(owner, [this](int amount, bool fly) {
            trace.push_back("PackageRewarded " + std::to_string(amount) + (fly ? " fly" : ""));
        });
    }
    // The scene goes before the recording owner below.
    ~World() { ClearScene(); }

    bool ok = false;
    // Initialised before the constructor body, like every member here, so the subscriptions made
    // there can use it although it is declared further down.
    engine::Trackable owner;

    static TalloGameConfig AllOn() {
        TalloGameConfig remote = EveryMode();
        remote.ad_banner_enable = 1;
        return remote;
    }
    using GameWorld::Remote;

    // Appends to the list, so the new challenge's index is the list's size before the call. The
    // levels are default configs; only their number matters, for example as the 3 in "2/3".
    static void AddChallenge(ChallengeConfig& list, int unlockLevel, float time, int levels, int skin = 0) {
        ChallengeSequence c;
        c.m_unlockLevel = unlockLevel;
        c.m_time = time;
        c.m_packageSkin = skin;
        for (int i = 0; i < levels; ++i) c.m_challengeLevels.push_back(std::make_shared<Level::LocalLevelConfig>());
        list.m_levels.push_back(std::move(c));
    }

    // Turns seconds into frames at 30 a second, rounding to the nearest: 1.1 gives 33, and 0.75
    // gives 22.5, which lround takes up to 23.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 30))); }
    // Matches a whole entry, so "CoinsRewarded" does not find "CoinsRewarded 40 fly". It tells
    // neither order nor count; compare trace itself for those.
    bool Saw(const std::string& name) const {
        for (const auto& t : trace)
            if (t == name) return true;
        return false;
    }
};

} // namespace modes_screens
