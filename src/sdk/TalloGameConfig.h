#pragma once
// The remote gameplay switches with their defaults. Every int switch is on when not 0.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct TalloGameConfig {
    int gameplay_buylevel = 0;
    int gameplay_hardmode = 0;
    float gameplay_challenge_timecoef = 1.0f;
    float gameplay_stars_coef = 1.0f;
    int gameplay_freeChallenges = 0;
    int gameplay_challenge = 0;
    int gameplay_bonusLevel = 0;
    int gameplay_lamp = 0;
    int gameplay_altSequence = 0;
    int gameplay_onlyFirstChallengeMode = 0;
    int gameplay_restart_infinite = 0;
    int gameplay_challenge_hide = 1;
    int gameplay_stars_enable = 0;
    int gameplay_pencil_enable = 0;
    int ad_banner_enable = 0;
    int ad_place_draw = 0;
    int ad_place_challenge = 0;
    int ad_place_challengeStart = 0;
    int ad_place_challengeBack = 0;
    int ad_place_challengeDone = 0;
    int ad_place_challengeGiveUp = 0;
    int ad_place_incorrectLine_counter = 3;
    int ad_place_rewarded_restart = 1;

    // Applies the fields present in a remote document. A field of the wrong type, or
    // a number outside the field's sane range (SaneRange), keeps its previous value
    // and is reported in `rejected`; the out-of-range ones also in `outOfRange`.
    void Apply(const nlohmann::json& document, std::vector<std::string>* rejected = nullptr,
               std::vector<std::string>* outOfRange = nullptr);
    // The values a numeric switch may take, as "low to high" text; empty for the
    // on-off switches, which take any whole number.
    static std::string SaneRange(const std::string& name);
    // Copies the named fields from another record (the values a rejected field keeps).
    void CopyFields(const std::vector<std::string>& names, const TalloGameConfig& from);
    nlohmann::json ToJson() const;
};
