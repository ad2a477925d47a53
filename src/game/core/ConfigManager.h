/*
 * Combines settings loaded from assets with switches read from the SDK's remote record. The
 * visitor fills the data members once, while the remote queries call Remote() each time, so their
 * answers can change during a session. Accessors for assets return plain pointers that this class
 * goes on owning and that are null when the asset was not given.
 */
#pragma once
// The root settings asset, and the one place that turns remote switches into
// gameplay decisions. Every property reads the SDK's current record anew.
#include <memory>
#include <vector>

#include "engine/ConfigStore.h"
#include "game/core/EndType.h"
#include "game/core/GameMode.h"
#include "sdk/TalloGameConfig.h"

// Settings assets owned by the subsystems that use them.
class AdConfigs;
class CoinsConfig;
class CoinsPool;
class EffectConfig;
class RateUsConfig;
class SocialConfig;
class PackagesConfig;
class LocalizationConfig;
class LevelSequence;
class UiConfig;
class SoundConfig;
class BonusLevelConfigs;
class DebugConfig;
class OpenNewLevelsConfig;
class ChallengeConfig;
class ChallengeSequence;
class BonusPacksConfig;

class ConfigManager {
public:
    bool m_isChallengeAutoProgress = false;
    bool m_showCheckmarkOnChallenge = false;
    bool m_saveProgressOnLineGood = true;
    bool m_isChallengeAutoNext = true;
    // Shared pointers need only the forward declarations above, so files that include this header
    // do not pull in every subsystem's settings.
    std::shared_ptr<CoinsPool> m_bonusCoins;
    std::shared_ptr<CoinsPool> m_videoCoins;
    std::shared_ptr<CoinsPool> m_challengeCoins;
    std::shared_ptr<PackagesConfig> m_package;
    std::shared_ptr<LocalizationConfig> m_localization;
    std::shared_ptr<LevelSequence> m_levelSequence;
    std::shared_ptr<LevelSequence> m_levelSequenceAlt;
    GameMode m_defaultGameMode = GameMode::Normal;
    // DataManager::Init copies this into its endlessGame flag. DataManager::SetEndType changes
    // only that flag, not this setting.
    EndType m_endType = EndType::ComingSoonScreen;
    std::shared_ptr<UiConfig> m_ui;
    std::shared_ptr<EffectConfig> m_effects;
    std::shared_ptr<SoundConfig> m_sounds;
    std::shared_ptr<AdConfigs> m_ads;
    std::shared_ptr<RateUsConfig> m_rateUsConfig;
    std::shared_ptr<BonusLevelConfigs> m_bonusLevelConfigs;
    std::shared_ptr<DebugConfig> m_debug;
    std::shared_ptr<OpenNewLevelsConfig> m_openNewLevelsConfigs;
    std::shared_ptr<ChallengeConfig> m_challenge;
    std::shared_ptr<ChallengeConfig> m_challengeAlternative;
    std::shared_ptr<SocialConfig> m_socialConfig;
    std::shared_ptr<CoinsConfig> coinsConfig;
    std::shared_ptr<BonusPacksConfig> m_bonusPacksConfigs;
    // Loaded from the asset, then overwritten in memory by SetIsHardMode, which saves nothing.
    bool forceHardMode = false;

    void VisitFields(engine::FieldVisitor& v);

    // Returns a reference to the SDK's record and copies nothing.
    static const TalloGameConfig& Remote();

    // The remote switches are numbers, and any value other than zero counts as on.
    bool IsSoftCurrencyEnabled() const { return Remote().gameplay_lamp != 0; }
    bool IsBonusLevelEnabled() const { return Remote().gameplay_bonusLevel != 0; }
    bool IsHardMode() const { return forceHardMode; }
    void SetIsHardMode(bool value) { forceHardMode = value; }
    bool IsChallengeAutoProgress() const { return m_isChallengeAutoProgress; }
    bool SaveProgressOnLineGood() const { return m_saveProgressOnLineGood; }
    bool IsChallengeAutoNext() const { return m_isChallengeAutoNext; }
    int LevelCount() const;
    // Returns null when the chosen sequence is absent, even if the other one is loaded. LevelCount
    // turns that into 0.
    LevelSequence* GetLevelSequence() const { return AltSequence() ? m_levelSequenceAlt.get() : m_levelSequence.get(); }
    bool CanChallenge() const { return Remote().gameplay_challenge != 0; }
    bool FreeChallenges() const { return Remote().gameplay_freeChallenges != 0; }
    bool AltSequence() const { return Remote().gameplay_altSequence != 0; }
    // Reads the same switch as AltSequence, so levels and challenges move to their alternative
    // lists together.
    bool AltChallengeSequence() const { return Remote().gameplay_altSequence != 0; }
    int RewardedReplayCount() const {
        if (Remote().ad_place_rewarded_restart == 0) return 0;
        return Remote().gameplay_restart_infinite != 0 ? 1 : 2147483647;
    }
    bool ShowCheckmarkOnChallenge() const { return m_showCheckmarkOnChallenge; }
    bool IsLevelRatingVisible() const { return Remote().gameplay_stars_enable != 0; }
    // Replay has no switch of its own: turning the stars off also turns it off.
    bool IsReplayAvailable() const { return IsLevelRatingVisible(); }
    CoinsPool* BonusCoins() const { return m_bonusCoins.get(); }
    CoinsPool* VideoCoins() const { return m_videoCoins.get(); }
    CoinsPool* ChallengeCoins() const { return m_challengeCoins.get(); }
    PackagesConfig* Package() const { return m_package.get(); }
    // Passed on as received, without a range check.
    int DrawAttempts() const { return Remote().ad_place_incorrectLine_counter; }
    bool PencilEnable() const { return Remote().gameplay_pencil_enable != 0; }
    LocalizationConfig* Localization() const { return m_localization.get(); }
    bool IsBannerEnabled() const { return Remote().ad_banner_enable != 0; }
    // The alternative challenge list when gameplay_altSequence is on, else the main one.
    const std::vector<ChallengeSequence>& ChallengeLevels() const;
    // A constant, set by neither the asset nor the remote record.
    bool AlwaysShowReplay() const { return false; }
};
