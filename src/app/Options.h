#pragma once
// Command-line options of the executable.
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool help = false;
    long long frames = -1;   // stop after this many frames (-1: no limit)
    double seconds = -1;     // stop after this much game time (-1: no limit)
    std::string dataDir;
    std::string remoteConfig;
    std::string sdkSettings;
    std::string traceEvents;
    std::string assetsDir;
    std::string generatedDir;
    std::string logFile;
    std::string script;      // headless pointer input, one command a line
    long long seed = -1;
    std::string screenshot;           // PNG of one frame
    long long screenshotAtFrame = -1; // that frame (-1: the last one run)
    long long screenshotEvery = 0;    // a PNG every N frames into screenshotDir
    std::string screenshotDir;
    bool demoScene = false;           // a scene of every drawable thing instead of the game
    bool debugButton = false;         // the settings panel shows its debug button
    bool showFps = false;             // the frame-time overlay in the game scene
    bool autoplay = false;            // the scripted player plays level after level
    std::string autoplayPolicy = "good"; // good | mixed (some bad lines first) | random
    std::vector<std::string> autoplayPrefer; // buttons the scripted player presses once each, first
    double deadEndBound = -1;         // log a dead end after this much game time without a way on (-1: off)
    long long levels = -1;            // with autoplay: stop after this many solved levels
    long long memoryEvery = 0;        // log the resident memory every N levels started (0: never)
    bool listLevels = false;          // print the current level sequence and exit
    long long startLevel = -1;        // store this shown level number (1 = the first) before the game starts
    std::string killAt;               // testing: SIGKILL after a traced event (see --help)
    std::vector<std::string> killAtEvents;
    std::string killAtSet;            // empty: any set
    long long killAtNth = 0;
    long long killAtFrames = 0;
    std::vector<std::string> extra; // options a later subsystem reads (name=value)
};

// Parses argv; on a bad option returns nothing and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
