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

// The game's judge on the strokes a player might draw: the hint path, however it is drawn, must earn
// three stars; the strokes that ignore or cheat the piece must win no star. On the mask, and on the
// hard mask if there is one, each with its own zone width.
CheckOutcome JudgeStrokes(const CompiledLevel& level, const nlohmann::json& judgeFields) {
    CheckOutcome outcome;
    LevelJudge judge(level, judgeFields);
    std::vector<bool> masks = {false};
    if (level.hardMask) masks.push_back(true);
    for (bool hard : masks) {
        const char* layer = hard ? "hardmask" : "mask";
        outcome.summary += hard ? "  hard" : "judge";
        StrokeShape shape = MeasureStrokeShape(level, hard ? *level.hardMask : level.mask);
        for (const NamedStroke& s : PlayerStrokes(level, shape)) {
            if (!s.tried) {
                outcome.summary += std::string(" ") + s.name + "=-";
                continue;
            }
            Judgement j = judge.Judge(s.stroke, hard);
            outcome.summary += std::string(" ") + s.name + "=" + Verdict(j);
            const bool wanted = s.shouldPass ? j.good && j.stars == 3 : !j.good;
            if (wanted) continue;
            if (s.shouldPass)
                outcome.problems.push_back("judge: " + s.description + " on the " + layer + " is " +
                                           (j.good ? "good with " + Stars(j.stars) : "bad") +
                                           ", wanted good with 3 stars (" + Reasons(j) + ")");
            else
                outcome.problems.push_back("judge: stroke \"" + std::string(s.name) + "\", " + s.description +
                                           ", wins " + Stars(j.stars) + " on the " + layer +
                                           "; it must be bad (" + Reasons(j) + ")");
        }
    }
    return outcome;
}

std::vector<ExtraCheck> StandardExtraChecks(const nlohmann::json& judgeFields) {
    return {[judgeFields](const CompiledLevel& level) { return JudgeStrokes(level, judgeFields); }};
}

} // namespace levelc
