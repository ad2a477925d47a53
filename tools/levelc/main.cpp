// drawfix-levelc: compiles and validates the level art (drawfix-icon renders the UI icons).
#include <charconv>
#include <iostream>
#include <map>
#include <string>

#include "levelc/Build.h"
#include "levelc/ExtraChecks.h"
#include "levelc/Judge.h"

namespace {

// Exit status 2 marks a wrong command line, apart from the 1 returned for an unreadable judge
// template.
int Usage() {
    std::cerr << "usage: drawfix-levelc build --src <levels dir> --out <generated dir> [--jobs N] [--judge "
                 "<prefab>]\n"
                 "       drawfix-levelc check --src <levels dir> [--out <generated dir>] [--jobs N] [--judge "
                 "<prefab>]\n";
    return 2;
}

// The whole text must be a number: for "8x" the parse stops at the x and the second test refuses
// it.
bool ParseInt(const std::string& text, int* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    std::map<std::string, std::string> args;
    for (int i = 2; i < argc; i += 2) {
        std::string key = argv[i];
        // Options come strictly in pairs, so a flag without a value is an error. When a flag is
        // repeated, the last value wins.
        if (!key.starts_with("--") || i + 1 >= argc) return Usage();
        args[key.substr(2)] = argv[i + 1];
    }
    // Removes what it returns, so whatever is left in args once every known key is taken is an
    // unknown option.
    auto take = [&](const std::string& key) {
        auto it = args.find(key);
        if (it == args.end()) return std::string();
        std::string v = it->second;
        args.erase(it);
        return v;
    };

    if (command != "build" && command != "check") return Usage();

    levelc::RunOptions options;
    options.src = take("src");
    options.out = take("out");
    options.write = command == "build";
    std::string jobs = take("jobs"), judgePrefab = take("judge");
    if (!jobs.empty() && !ParseInt(jobs, &options.jobs)) return Usage();
    // Must follow all the take calls, or a valid option would count as unknown. Only build needs
    // an output folder.
    if (options.src.empty() || (options.write && options.out.empty()) || !args.empty()) return Usage();
    // The judge's thresholds from its template in the game's assets, so levels pass as the game judges them.
    nlohmann::json judgeFields = nlohmann::json::object();
    if (!judgePrefab.empty()) {
        std::string error;
        auto fields = levelc::ReadJudgeFields(judgePrefab, &error);
        if (!fields) {
            std::cerr << error << "\n";
            return 1;
        }
        judgeFields = *fields;
        // Makes the thresholds part of what decides whether a level is up to date: other values
        // recheck levels whose art is unchanged.
        options.checksKey = " judge " + judgeFields.dump();
    }
    options.extraChecks = levelc::StandardExtraChecks(judgeFields);
    return levelc::RunLevels(options, std::cout, std::cerr);
}
