/*
 * Turns the command line into an Options value, or into an error text and no value. ParseOptions
 * walks the arguments once from left to right, with small strict parsers for numbers and for the
 * kill specification, and stops at the first bad one. Ranges are checked as each option is read,
 * so that the rest of the program can narrow the numbers and use negative or zero values to mean
 * "not given". Rules that involve two options wait until the walk is over.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

// The whole string must be the number: "12x" fails because parsing stops at the x. Empty text, a
// leading space or plus sign and a value too large for long long fail as well.
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The empty check is needed because strtod consumes nothing there and end would still equal the
// end of the string. Words such as "inf" and "nan" do parse, so callers must test the range. The
// result is written even when parsing fails.
bool ParseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

// "OnLineGood@normal:2:5": the second OnLineGood of the normal set, 5 frames later.
bool ParseKillAt(const std::string& text, Options& o) {
    // Split from the right, since the two numbers come last. In the example above the colons are
    // at 19 and 17, which leaves "OnLineGood@normal" in front, then "2" and "5".
    const auto last = text.rfind(':');
    // A colon at position 0 has no event before it, and last - 1 would wrap around in the next
    // search.
    if (last == std::string::npos || last == 0) return false;
    const auto middle = text.rfind(':', last - 1);
    if (middle == std::string::npos || middle == 0) return false;
    std::string events = text.substr(0, middle);
    // The set follows the first @ and applies to the whole list of names, so it is cut off before
    // the names are split.
    if (auto at = events.find('@'); at != std::string::npos) {
        o.killAtSet = events.substr(at + 1);
        events.resize(at);
    }
    // A repeated option replaces the earlier names instead of adding to them.
    o.killAtEvents.clear();
    // Running up to and including the size gives a trailing bar one more pass, where the empty
    // name is refused: "A|B" yields A and B, while "A|" and "A||B" fail.
    for (size_t start = 0; start <= events.size();) {
        const auto bar = std::min(events.find('|', start), events.size());
        if (bar == start) return false;
        o.killAtEvents.push_back(events.substr(start, bar - start));
        start = bar + 1;
    }
    // The count is 1-based, so the first event is 1; zero frames is a valid delay.
    return ParseInt(text.substr(middle + 1, last - middle - 1), o.killAtNth) && o.killAtNth >= 1 &&
           ParseInt(text.substr(last + 1), o.killAtFrames) && o.killAtFrames >= 0;
}

} // namespace

// This list is kept by hand beside the chain of comparisons in ParseOptions, so a new option or a
// changed limit has to be entered in both.
const char* UsageText() {
    return "Usage: drawfix [options]\n"
           "  --headless              run without a window, on a virtual clock, as fast as possible\n"
           "  --frames N              stop after N frames\n"
           "  --seconds S             stop after S seconds of game time\n"
           "  --data-dir DIR          where saved progress and caches live\n"
           "                          (default $XDG_DATA_HOME/drawfix or ~/.local/share/drawfix)\n"
           "  --remote-config FILE    remote gameplay switches from a local JSON file\n"
           "  --sdk-settings FILE     the publisher SDK's settings (default: assets config/TalloSettings.json)\n"
           "  --trace-events FILE     write every event raised on the bus as JSON lines\n"
           "  --assets DIR            the authored assets folder (default: next to the executable,\n"
           "                          else ../share/drawfix/assets from it)\n"
           "  --generated DIR         the generated assets folder (default: the same places)\n"
           "  --log FILE              append the engine log to FILE\n"
           "  --autoplay              the scripted player plays level after level\n"
           "  --autoplay-policy P     good (every line good), mixed (some bad lines first) or random\n"
           "                          (any shown control, random strokes; seeded by --seed)\n"
           "  --autoplay-prefer A,B   with --autoplay: press these buttons once each when they are up\n"
           "  --check-dead-ends S     log an error when for S seconds of game time nothing can be\n"
           "                          pressed or drawn, and print how the run ended\n"
           "  --levels N              with --autoplay: stop after N solved levels\n"
           "  --level N               start on level N (as shown, 1 = the first): stores it as the\n"
           "                          current level, as if the levels before it were solved\n"
           "  --list-levels           print the current level sequence (index, key, tutorial) and exit\n"
           "  --memory-every N        log the resident memory every N levels started\n"
           "  --script FILE           play pointer input from FILE (headless; see the README)\n"
           "  --seed N                seed of the random generator\n"
           "  --screenshot FILE       write a frame to FILE as PNG (headless: 1080x1920, software renderer)\n"
           "  --at-frame N            the frame --screenshot takes (default: the last one)\n"
           "  --screenshot-every N DIR  write every Nth frame to DIR as frame-NNNNNN.png\n"
           "  --demo-scene            show a scene of every drawable thing instead of the game\n"
           "  --debug                 the settings panel shows the debug panel's button\n"
           "  --show-fps              show the smoothed frame time and rate at the top left\n"
           "  --kill-at E:N:F         testing: SIGKILL itself F frames after the Nth event E of the trace\n"
           "                          (E: names joined by |, optionally @set; needs --trace-events)\n"
           "  --help                  this text\n";
}

// Expects the arguments without the program's name, which would be refused as an unknown option.
// The error is set whenever nothing is returned and left alone on success. For options with a
// single value, a later use overrides an earlier one.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i onto it, so the loop's own increment then steps past
        // the value. The text is not examined for dashes: in "--log --headless" the second word
        // becomes the file name. On failure the error is already set and callers just return.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            // An empty value is no value: --data-dir "" would fall back to the player's own folder.
            if (out.empty()) {
                error = a + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still yields an error
            // instead of the help.
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // A negative number has to be refused because RunGame reads it as no limit. Zero is a
            // real limit: the run ends before its first frame.
            if (!ParseInt(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number ≥ 0, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            // The range test is written as a negated comparison so that nan, which compares false
            // with everything, is refused too.
            if (!value(v)) return std::nullopt;
            // inf (or 1e400, which reads as inf) would never end the run.
            if (!ParseDouble(v, o.seconds) || !(o.seconds >= 0) || o.seconds > 1e9) {
                error = "--seconds needs a number from 0 to 1000000000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // A negative seed was taken for none and silently ignored.
            if (!ParseInt(v, o.seed) || o.seed < 0) {
                error = "--seed needs a whole number ≥ 0, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            // Paths are stored as given, here and in the options below; whether they exist is left
            // to the code that opens them.
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfig)) return std::nullopt;
        } else if (a == "--sdk-settings") {
            if (!value(o.sdkSettings)) return std::nullopt;
        } else if (a == "--trace-events") {
            if (!value(o.traceEvents)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--generated") {
            if (!value(o.generatedDir)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--list-levels") {
            o.listLevels = true;
        } else if (a == "--autoplay-policy") {
            if (!value(o.autoplayPolicy)) return std::nullopt;
            // RunGame plays the good policy for any word it does not know, so a misspelling has to
            // be caught here or it would pass unnoticed.
            if (o.autoplayPolicy != "good" && o.autoplayPolicy != "mixed" && o.autoplayPolicy != "random") {
                error = "--autoplay-policy is good, mixed or random, not '" + o.autoplayPolicy + "'";
                return std::nullopt;
            }
        } else if (a == "--levels") {
            if (!value(v)) return std::nullopt;
            // The upper bound keeps the value within an int, to which RunGame casts it. Zero is
            // accepted but sets no limit there, as only counts above zero end a run.
            if (!ParseInt(v, o.levels) || o.levels < 0 || o.levels > 1000000000) {
                error = "--levels needs a whole number from 0 to 1000000000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            // Levels are counted from 1 here and from 0 in the store: RunGame saves 1 as 0 and 12
            // as 11. Zero is refused because it means that no level was chosen.
            if (!ParseInt(v, o.startLevel) || o.startLevel < 1 || o.startLevel > 1000000000) {
                error = "--level needs a whole number from 1 to 1000000000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--autoplay-prefer") {
            if (!value(v)) return std::nullopt;
            // Unlike the kill list, empty names are skipped: "A,,B" gives A and B. The min turns a
            // missing comma into the end of the text, so the last name is taken too. Repeating the
            // option adds more names.
            for (size_t start = 0; start <= v.size();) {
                size_t comma = std::min(v.find(',', start), v.size());
                if (comma > start) o.autoplayPrefer.push_back(v.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (a == "--check-dead-ends") {
            if (!value(v)) return std::nullopt;
            // Zero means the watch is off in RunGame, so it is refused here. The negated
            // comparison also stops nan, and the upper bound stops inf.
            if (!ParseDouble(v, o.deadEndBound) || !(o.deadEndBound > 0) || o.deadEndBound > 3600) {
                error = "--check-dead-ends needs seconds from 0 to 3600, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--memory-every") {
            if (!value(v)) return std::nullopt;
            // The bounds keep the interval above zero, where RunGame creates the probe, and within
            // the int it is cast to.
            if (!ParseInt(v, o.memoryEvery) || o.memoryEvery < 1 || o.memoryEvery > 1000000) {
                error = "--memory-every needs a whole number from 1 to 1000000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--kill-at") {
            // The raw text is kept as well as its parsed parts: it appears in the error below and
            // marks the option as given for the check after the loop.
            if (!value(o.killAt)) return std::nullopt;
            if (!ParseKillAt(o.killAt, o)) {
                error = "--kill-at needs EVENT[|EVENT…][@SET]:NTH:FRAMES with NTH ≥ 1 and FRAMES ≥ 0, not '" + o.killAt + "'";
                return std::nullopt;
            }
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--demo-scene") {
            o.demoScene = true;
        } else if (a == "--debug") {
            o.debugButton = true;
        } else if (a == "--show-fps") {
            o.showFps = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--at-frame") {
            if (!value(v)) return std::nullopt;
            // Frames are counted from 1 when they are drawn, and a negative value means the last
            // frame, so nothing below 1 can be asked for.
            if (!ParseInt(v, o.screenshotAtFrame) || o.screenshotAtFrame < 1) {
                error = "--at-frame needs a whole number ≥ 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot-every") {
            // Takes two values in a fixed order, the interval and then the folder: "30 shots"
            // writes frames 30, 60 and so on into shots. If the first is missing, the second is
            // not read.
            if (!value(v) || !value(o.screenshotDir)) return std::nullopt;
            if (!ParseInt(v, o.screenshotEvery) || o.screenshotEvery < 1) {
                error = "--screenshot-every needs a whole number ≥ 1, not '" + v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!o.killAt.empty() && o.traceEvents.empty()) {
        error = "--kill-at needs --trace-events (it watches the traced events)";
        return std::nullopt;
    }
    // Unset values are negative and skip this test. With a limit of 100, frame 100 is the last one
    // drawn and is accepted, while 101 is refused. A run cut short in another way, such as by a
    // time limit, is reported by RunGame at its end.
    if (o.screenshotAtFrame >= 1 && o.frames >= 0 && o.screenshotAtFrame > o.frames) {
        error = "--at-frame " + std::to_string(o.screenshotAtFrame) + " is past the end of the run (--frames " +
                std::to_string(o.frames) + ")";
        return std::nullopt;
    }
    return o;
}
