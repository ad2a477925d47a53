#include "levelc/ExtraChecks.h"

#include "levelc/Judge.h"
#include "levelc/Strokes.h"

namespace levelc {

namespace {

std::string Verdict(const Judgement& j) {
    return j.good ? "good:" + std::to_string(j.stars) : "bad";
}

std::string Stars(int n) {
    return std::to_string(n) + (n == 1 ? " star" : " stars");
}

// Why the judge said what it said, in the judge's own terms.
std::string Reasons(const Judgement& j) {
    std::string out = "overlap " + std::to_string(j.overlap) + " of " + std::to_string(j.zonePixels) +
                      " zone px, " + std::to_string(j.stray) + " px off the zones";
    if (!j.zonesMissed.empty()) out += ", zones " + j.zonesMissed + " not reached";
    if (j.dead) out += ", crosses a dead zone";
    out += ", " + std::to_string(j.hintsTouched) + " of " + std::to_string(j.hints) + " hints touched, " +
           std::to_string(j.awayFromHints) + " px away from the hints";
    return out;
}

} // namespace

// The game's judge on the strokes a player might draw: the hint path must earn three stars, the
// strokes that ignore the piece must be judged bad. On the mask, and on the hard mask if there is one.
CheckOutcome JudgeStrokes(const CompiledLevel& level, const nlohmann::json& judgeFields) {
    CheckOutcome outcome;
    LevelJudge judge(level, judgeFields);
    std::vector<bool> masks = {false};
    if (level.hardMask) masks.push_back(true);
    for (bool hard : masks) {
        const char* layer = hard ? "hardmask" : "mask";
        outcome.summary += hard ? "  hard" : "judge";
        for (const NamedStroke& s : PlayerStrokes(level)) {
            Judgement j = judge.Judge(s.stroke, hard);
            outcome.summary += std::string(" ") + s.name + "=" + Verdict(j);
            const bool wanted = s.shouldPass ? j.good && j.stars == 3 : !j.good;
            if (!wanted)
                outcome.problems.push_back(std::string("judge: ") + s.description + " on the " + layer +
                                           " is " + (j.good ? "good with " + Stars(j.stars) : "bad") +
                                           ", wanted " + (s.shouldPass ? "good with 3 stars" : "bad") + " (" +
                                           Reasons(j) + ")");
        }
    }
    return outcome;
}

std::vector<ExtraCheck> StandardExtraChecks(const nlohmann::json& judgeFields) {
    return {[judgeFields](const CompiledLevel& level) { return JudgeStrokes(level, judgeFields); }};
}

} // namespace levelc
