/*
 * Turns a text script into a queue of steps and plays them against the input, one frame at a time.
 * Parse looks up each line's first word in a registry of parsers, and the parser found there
 * builds a step object or explains what is wrong. Apply then runs the current step each frame and
 * uses its result to decide whether to stay, move on, or run the next step in the same frame. The
 * steps share one pointer position, kept by the script, so a drag or release continues from where
 * the last step left it.
 */
#include "engine/headless/InputScript.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/Assets.h"

namespace engine::headless {
namespace {

constexpr long long kMaxFrames = 10'000'000; // a script longer than days of play is a typo
constexpr size_t kMaxScriptBytes = 4u << 20;

// The whole string must be digits within range: "10x", "-1", an empty string and a value that
// overflows are all refused.
std::optional<long long> ParseCount(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > kMaxFrames) return std::nullopt;
    return v;
}

std::optional<double> ParseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    std::istringstream in(s);
    // The classic locale fixes the decimal point as '.', so "0.5" reads the same whatever the
    // global locale is.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // Reaching the end of the stream proves that nothing follows the number, so "5px" is refused.
    if (in.fail() || !in.eof() || !std::isfinite(v)) return std::nullopt;
    return v;
}

class WaitFrames final : public ScriptStep {
public:
    explicit WaitFrames(long long frames) : m_left(frames) {}
    // Returning Done on the last frame makes "wait 3" use exactly three frames: Continue,
    // Continue, Done. "wait 0" skips and costs none.
    Result Frame(ScriptContext&) override {
        if (m_left <= 0) return Result::Skip;
        return --m_left > 0 ? Result::Continue : Result::Done;
    }

private:
    long long m_left;
};

class WaitSeconds final : public ScriptStep {
public:
    explicit WaitSeconds(double seconds) : m_seconds(seconds) {}
    Result Frame(ScriptContext& ctx) override {
        // The clock starts at the step's first call, not when the script is parsed, since earlier
        // steps decide when that is.
        if (!m_started) {
            m_started = true;
            m_start = ctx.time;
        }
        // Skip lets the next step act in the very frame the time is reached; started at 1.0,
        // "waitsec 0.5" ends in the first frame at 1.5 or later. The small tolerance absorbs
        // rounding in summed frame times.
        return ctx.time - m_start >= m_seconds - 1e-9 ? Result::Skip : Result::Continue;
    }

private:
    double m_seconds;
    double m_start = 0;
    bool m_started = false;
};

class Down final : public ScriptStep {
public:
    Down(ScriptCoord x, ScriptCoord y) : m_x(x), m_y(y) {}
    Result Frame(ScriptContext& ctx) override {
        // Writing through the context's reference stores the position in the script, where a later
        // move or up finds it.
        ctx.pointer = ctx.Resolve(m_x, m_y);
        ctx.input.PointerDown(ctx.pointer);
        return Result::Done;
    }

private:
    ScriptCoord m_x, m_y;
};

// A straight drag: frame k of n puts the pointer at k/n of the way.
class Move final : public ScriptStep {
public:
    Move(ScriptCoord x, ScriptCoord y, long long frames) : m_x(x), m_y(y), m_frames(frames) {}
    Result Frame(ScriptContext& ctx) override {
        // The start is taken on the first frame, when earlier steps have already placed the
        // pointer. From x = 0 to 100 over 4 frames the pointer goes to 25, 50, 75 and 100.
        if (m_done == 0) m_from = ctx.pointer;
        ++m_done;
        // Resolved anew each frame, so a percent target follows a change of screen size during the
        // drag.
        Vec2 to = ctx.Resolve(m_x, m_y);
        ctx.pointer = Vec2::Lerp(m_from, to, static_cast<float>(m_done) / static_cast<float>(m_frames));
        ctx.input.PointerMove(ctx.pointer);
        return m_done >= m_frames ? Result::Done : Result::Continue;
    }

private:
    ScriptCoord m_x, m_y;
    long long m_frames;
    long long m_done = 0;
    Vec2 m_from{};
};

class Up final : public ScriptStep {
public:
    Result Frame(ScriptContext& ctx) override {
        ctx.input.PointerUp(ctx.pointer);
        return Result::Done;
    }
};

// The message is a sentence fragment, because Parse puts the line number and command name in front
// of it.
bool ExpectArgs(const std::vector<std::string>& args, size_t min, size_t max, std::string& error) {
    if (args.size() >= min && args.size() <= max) return true;
    error = min == max ? "takes " + std::to_string(min) + " argument(s)"
                       : "takes " + std::to_string(min) + " to " + std::to_string(max) + " arguments";
    return false;
}

// Reads args[0] and args[1] unchecked, so callers must run ExpectArgs first; the order of the ||
// tests in "down" and "move" ensures this.
bool ParseXY(const std::vector<std::string>& args, ScriptCoord& x, ScriptCoord& y, std::string& error) {
    auto px = InputScript::ParseCoord(args[0]);
    auto py = InputScript::ParseCoord(args[1]);
    if (!px || !py) {
        error = "needs X and Y as numbers, optionally with '%'";
        return false;
    }
    x = *px;
    y = *py;
    return true;
}

std::map<std::string, InputScript::Parser>& Registry() {
    // Built on first use, so a command registered during static initialisation finds the map ready
    // with the built-in commands in it.
    static std::map<std::string, InputScript::Parser> registry = [] {
        std::map<std::string, InputScript::Parser> r;
        // The return type is spelled out because the lambda returns both nullptr and a pointer to
        // a derived step, from which no single type can be deduced.
        r["wait"] = [](const std::vector<std::string>& a, std::string& e) -> std::unique_ptr<ScriptStep> {
            if (!ExpectArgs(a, 1, 1, e)) return nullptr;
            auto n = ParseCount(a[0]);
            if (!n) {
                e = "needs a whole number of frames ≥ 0";
                return nullptr;
            }
            return std::make_unique<WaitFrames>(*n);
        };
        r["waitsec"] = [](const std::vector<std::string>& a, std::string& e) -> std::unique_ptr<ScriptStep> {
            if (!ExpectArgs(a, 1, 1, e)) return nullptr;
            auto s = ParseNumber(a[0]);
            if (!s || *s < 0 || *s > 1e6) {
                e = "needs a number of seconds ≥ 0";
                return nullptr;
            }
            return std::make_unique<WaitSeconds>(*s);
        };
        r["down"] = [](const std::vector<std::string>& a, std::string& e) -> std::unique_ptr<ScriptStep> {
            ScriptCoord x, y;
            if (!ExpectArgs(a, 2, 2, e) || !ParseXY(a, x, y, e)) return nullptr;
            return std::make_unique<Down>(x, y);
        };
        r["move"] = [](const std::vector<std::string>& a, std::string& e) -> std::unique_ptr<ScriptStep> {
            ScriptCoord x, y;
            if (!ExpectArgs(a, 2, 3, e) || !ParseXY(a, x, y, e)) return nullptr;
            long long frames = 1;
            if (a.size() == 3) {
                auto n = ParseCount(a[2]);
                // Zero frames must be refused here, as Move divides by the frame count.
                if (!n || *n < 1) {
                    e = "needs a whole number of frames ≥ 1";
                    return nullptr;
                }
                frames = *n;
            }
            return std::make_unique<Move>(x, y, frames);
        };
        r["up"] = [](const std::vector<std::string>& a, std::string& e) -> std::unique_ptr<ScriptStep> {
            if (!ExpectArgs(a, 0, 0, e)) return nullptr;
            return std::make_unique<Up>();
        };
        return r;
    }();
    return registry;
}

} // namespace

// Registering a name again replaces its parser, built-in commands included. Scripts already parsed
// keep the steps they have.
void InputScript::RegisterCommand(const std::string& name, Parser parser) { Registry()[name] = std::move(parser); }

std::optional<ScriptCoord> InputScript::ParseCoord(const std::string& s) {
    ScriptCoord c;
    std::string number = s;
    // "50%" becomes 50 with the percent flag set. A lone "%" leaves an empty string, which
    // ParseNumber refuses.
    if (!number.empty() && number.back() == '%') {
        c.percent = true;
        number.pop_back();
    }
    auto v = ParseNumber(number);
    if (!v || std::fabs(*v) > 1e7) return std::nullopt;
    c.value = static_cast<float>(*v);
    return c;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so error messages give the line as
        // an editor shows it.
        ++number;
        // Everything from the first '#' is cut before splitting into words, so no command,
        // registered ones included, can take an argument containing '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        auto it = Registry().find(name);
        if (it == Registry().end()) {
            error = "line " + std::to_string(number) + ": unknown command '" + name + "'";
            return std::nullopt;
        }
        std::string why;
        auto step = it->second(args, why);
        // A null step is the sign of failure, so a registered parser must return one for each
        // valid line. Parsing stops at the first error and yields no partial script.
        if (!step) {
            error = "line " + std::to_string(number) + ": '" + name + "' " + why;
            return std::nullopt;
        }
        script.m_steps.push_back(std::move(step));
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checking the size first gives an oversized file its own message. When the size cannot be
    // obtained, the read below decides whether the file is usable.
    if (!ec && size > kMaxScriptBytes) {
        error = "the input script '" + path + "' is larger than the limit of " + std::to_string(kMaxScriptBytes >> 20) +
                " MB";
        return std::nullopt;
    }
    auto text = ReadFile(path, kMaxScriptBytes);
    if (!text) {
        error = "cannot read the input script '" + path + "'";
        return std::nullopt;
    }
    // A byte-order mark (some editors write one) is no part of the first command.
    if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
    auto script = Parse(*text, error);
    if (!script) error = path + ": " + error;
    return script;
}

void InputScript::Apply(Input& input, Vec2 screenSize, double time) {
    // The context is rebuilt each frame but refers to m_pointer, so the position outlives it.
    ScriptContext ctx{input, screenSize, time, m_pointer};
    // For "down", "wait 2", "waitsec 0", "up": frame 1 presses, frames 2 and 3 wait, and in frame
    // 4 the zero wait skips and the release follows at once. After the last step, calls leave the
    // input untouched.
    while (m_next < m_steps.size()) {
        auto result = m_steps[m_next]->Frame(ctx);
        if (result == ScriptStep::Result::Continue) return;
        ++m_next;
        if (result == ScriptStep::Result::Done) return;
    }
}

} // namespace engine::headless
