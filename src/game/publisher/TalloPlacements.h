/*
 * Holds the placement strings that callers pass to TalloController, which hands them unchanged to
 * the SDK, so the spelling and case of each value matter.
 */
#pragma once
// Every ad placement the game asks for, by the name the publisher knows it by.

struct TalloReward {
    // CancelReward finds the awaited request by comparing this text, so two rewards sharing a
    // value could cancel each other.
    static constexpr const char* INDICE = "ad_rewarded_indice";
    static constexpr const char* RESTART = "ad_rewarded_restart";
    static constexpr const char* CHALLENGE_RESTART = "ad_rewarded_challenge_restart";
    static constexpr const char* GIFT = "ad_rewarded_gift";
    static constexpr const char* THREE_PACKS = "ad_rewarded_threePacks";
    static constexpr const char* BUYLEVEL = "ad_rewarded_buylevel";
};

// Both show calls take a plain string, so the compiler does not notice a rewarded name passed to
// ShowInterstitial.
struct TalloInterstitial {
    static constexpr const char* COMPLETE = "ad_interstitial_complete";
    static constexpr const char* DRAW = "ad_interstitial_draw";
    static constexpr const char* CHALLENGE = "ad_interstitial_challenge";
    static constexpr const char* CHALLENGE_BACK = "ad_interstitial_challengeBack";
    static constexpr const char* CHALLENGE_DONE = "ad_interstitial_challengeDone";
    static constexpr const char* CHALLENGE_GIVE_UP = "ad_interstitial_challengeGiveUp";
    static constexpr const char* CHALLENGE_START = "ad_interstitial_challengeStart";
    static constexpr const char* INCORRECT_LINE = "ad_interstitial_incorrectLine";
};
