#pragma once
// What the SDK remembers about the player between runs: sessions, completed
// levels, the rate prompt and the data-processing consent. Kept in a private
// file of the data directory and written at every change.
#include <string>

#include "sdk/TalloSdkSettings.h"

struct TalloPlayerRecord {
    int sessions = 0;
    int levelsCompleted = 0;
    int highestLevelStarted = 0; // as shown, from 1
    int lastRatePromptSession = 0; // 0: never prompted
    bool rated = false;
    bool consentRevoked = false;

    // Reads the record; a missing or unreadable file gives a fresh one.
    static TalloPlayerRecord Load(const std::string& path);
    // Nothing when path is empty (no data directory).
    bool Save(const std::string& path) const;
};

// Whether the rate prompt is due now; when it is, the record notes that it was given.
bool TakeRatePrompt(TalloPlayerRecord& record, const TalloRatePolicy& policy);
