#include "JudgeFixture.h"

#include "game/core/GameEvents.h"
#include "game/publisher/TalloController.h"
#include "../../sdk/TalloTestSupport.h"

namespace {

std::vector<Px> Row(int from, int to, int y = 0) {
    std::vector<Px> out;
    for (int x = from; x <= to; ++x) out.push_back({x, y});
    return out;
}
std::vector<Px> Join(std::vector<Px> a, const std::vector<Px>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string s = info.param.name;
    for (auto& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

struct VerdictCase {
    const char* name;
    std::vector<std::string> mask; // one row, 10 pixels, on a 10 x 10 canvas
    std::vector<Px> line;
    const char* verdict;
};

class Verdicts : public JudgeFixture, public ::testing::WithParamInterface<VerdictCase> {};

} // namespace

// The mask row sits at the bottom of a 10 x 10 canvas; the rest of the canvas is outside the mask.
TEST_P(Verdicts, LineIsJudgedByZonesStrayPixelsAndDeadZone) {
    const auto& c = GetParam();
    MakeJudge(10);
    StartLevel(c.mask);
    Draw(c.line);
    EXPECT_EQ(Finish(), c.verdict) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Judge, Verdicts,
    ::testing::Values(
        // T = 9: overlap must exceed 0.9 and stray pixels stay below 0.9.
        VerdictCase{"all three zones", {"RRRGGGBBBW"}, {{0, 0}, {3, 0}, {6, 0}}, "good"},
        VerdictCase{"blue missing", {"RRRGGGBBBW"}, {{0, 0}, {3, 0}}, "bad"},
        VerdictCase{"one stray pixel", {"RRRGGGBBBW"}, {{0, 0}, {3, 0}, {6, 0}, {9, 0}}, "bad"},
        VerdictCase{"one dead pixel", {"RRGGBBKWWW"}, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, "bad"},
        VerdictCase{"cyan present but untouched", {"RRGGBBCCWW"}, {{0, 0}, {2, 0}, {4, 0}}, "bad"},
        VerdictCase{"cyan touched too", {"RRGGBBCCWW"}, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, "good"},
        VerdictCase{"magenta present but untouched", {"RRGGBBMMWW"}, {{0, 0}, {2, 0}, {4, 0}}, "bad"},
        VerdictCase{"cyan and magenta touched", {"RGBCMWWWWW"}, Row(0, 4), "good"},
        VerdictCase{"magenta missing beside cyan", {"RGBCMWWWWW"}, Row(0, 3), "bad"},
        // T = 0: overlap > 0 holds on another colour, but stray pixels < 0 never does.
        VerdictCase{"no zone pixels at all", {"XXXXXWWWWW"}, Row(0, 4), "bad"},
        // Transparent and other colours count as overlap without belonging to a zone.
        VerdictCase{"overlap on other colours", {"RGBXTWWWWW"}, Row(0, 4), "good"},
        // Pixels outside the mask array are not classified at all.
        VerdictCase{"above the mask row", {"RGBWWWWWWW"}, Join(Row(0, 2), {{3, 4}, {3, 5}}), "good"}),
    CaseName<VerdictCase>);

TEST_F(JudgeFixture, RedrawingInTheSameAttemptCountsNothing) {
    MakeJudge(10);
    StartLevel({"RRGGBBWWKW"});
    auto line = std::vector<Px>{{0, 0}, {2, 0}, {6, 0}, {8, 0}};
    Draw(line);
    EXPECT_EQ(judge->overlap, 3);
    EXPECT_EQ(judge->markedPixels, 1);
    Draw(line);
    Draw(line);
    EXPECT_EQ(judge->overlap, 3);
    EXPECT_EQ(judge->markedPixels, 1);
    EXPECT_EQ(judge->pixelsOutsideHints, 4);
    // A bad line clears the copy: the next attempt counts the same pixels afresh.
    EXPECT_EQ(Finish(), "bad");
    EXPECT_EQ(judge->overlap, 0);
    Draw(line);
    EXPECT_EQ(judge->overlap, 3);
}

// Good lines on a 30-pixel row: G and B at x 0 and 1, red after. Hint dots on
// pixels with a radius of half a pixel, so only the dot's own pixel is near it.
struct StarCase {
    const char* name;
    std::vector<Px> hints;
    std::vector<Px> line;
    int stars;
};

class Stars : public JudgeFixture, public ::testing::WithParamInterface<StarCase> {};

TEST_P(Stars, RatingFollowsPixelsAwayFromHintsAndHintsTouched) {
    const auto& c = GetParam();
    MakeJudge(30);
    StartLevel({"GBRRRRRRRRRRRRRRRRRRRRRRRRRRRR"}, c.hints);
    Draw(c.line);
    EXPECT_EQ(Finish(), "good") << c.name;
    EXPECT_EQ(data.LineRating, c.stars) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Judge, Stars,
    ::testing::Values(StarCase{"eleven away", {{0, 0}, {1, 0}, {2, 0}}, Row(0, 13), 1},
                      StarCase{"ten away, every hint", {{0, 0}, {1, 0}, {2, 0}}, Row(0, 12), 3},
                      StarCase{"ten away, one hint missed", {{0, 0}, {1, 0}, {2, 0}, {29, 0}}, Row(0, 12), 2},
                      StarCase{"no hint dots, eleven drawn", {}, Row(0, 10), 1},
                      StarCase{"no hint dots, ten drawn", {}, Row(0, 9), 2},
                      // Two dots on one pixel are one point of the set but two dots: never all touched.
                      StarCase{"two dots on one pixel", {{0, 0}, {0, 0}, {1, 0}}, Row(0, 5), 2}),
    CaseName<StarCase>);

TEST_F(JudgeFixture, AGoodLineEndsJudgingUntilTheLevelFinishes) {
    MakeJudge(10);
    StartLevel({"RGBWWWWWWW"});
    Draw(Row(0, 2));
    EXPECT_EQ(Finish(), "good");
    EXPECT_TRUE(data.CurrentLevel().pieceImage->ActiveSelf()); // the piece completes the picture
    EXPECT_EQ(Finish(), "none");
    events.CurrentGameEvents->OnLevelFinished.Raise();
    EXPECT_FALSE(judge->levelEnd);
    EXPECT_EQ(Finish(), "bad"); // cleared: nothing drawn now
}

TEST_F(JudgeFixture, LevelStartHidesThePieceAndLoadsTheMask) {
    MakeJudge(10);
    StartLevel({"RRGGBBCCMW"}, {{1, 0}, {3, 0}});
    EXPECT_FALSE(data.CurrentLevel().pieceImage->ActiveSelf());
    EXPECT_EQ(judge->totalTargetPixels, 9);
    EXPECT_TRUE(judge->addCyan);
    EXPECT_TRUE(judge->addMagenta);
    EXPECT_EQ(judge->drawableSize, 10);
    ASSERT_EQ(judge->hintPositions.size(), 2u);
    EXPECT_EQ(judge->hintPositions[1], engine::Vec2(3, 0));
    EXPECT_FLOAT_EQ(judge->hintTouchRadius, 0.5f);
}

TEST_F(JudgeFixture, ALevelWithItsOwnPenWidthBringsItsBrushAndTheNextLevelGetsTheCanvasOneBack) {
    MakeJudge(10, 1);
    StartLevel({"RRGGBBWWWW"}, {}, 0.5f, 2.6f);
    EXPECT_EQ(canvas->Pen_Width, 3);
    StartLevel({"RRGGBBWWWW"});
    EXPECT_EQ(canvas->Pen_Width, 1);
}

TEST_F(JudgeFixture, APixelPastTheRightEdgeIsOutsideAndLandsInTheNextRow) {
    MakeJudge(8);
    // Pixel (0, 6) is red; (8, 5) has the flat index of (0, 6).
    StartLevel({"WWWWWWWW", "RWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW"});
    Draw({{8, 5}});
    EXPECT_EQ(judge->markedPixels, 1); // outside the canvas
    EXPECT_EQ(judge->overlap, 1);      // and classified as (0, 6)
    EXPECT_TRUE(judge->redZone);
    Draw({{8, 5}}); // the same position again: neither outside again nor counted twice
    EXPECT_EQ(judge->markedPixels, 1);
    EXPECT_EQ(judge->overlap, 1);
    // (-1, 3) is outside once and lands on the white (7, 2); below and above the canvas only count as outside.
    Draw({{-1, 3}, {-1, 3}, {3, -1}, {3, 8}});
    EXPECT_EQ(judge->markedPixels, 5);
}

TEST_F(JudgeFixture, ALineFinishedWhileDrawingIsBlockedIsBadAndResetsTheAttemptCount) {
    MakeJudge(10);
    StartLevel({"RGBWWWWWWW"});
    Finish();
    Finish();
    EXPECT_EQ(judge->drawAttempts, 2);
    Draw(Row(0, 2));
    data.BlockDraw();
    EXPECT_EQ(Finish(), "bad");
    EXPECT_EQ(judge->drawAttempts, 0);
    data.UnblockDraw();
    Draw(Row(0, 2));
    EXPECT_EQ(Finish(), "good");
}

TEST_F(JudgeFixture, BadChallengeLinesAreClearedButNotCounted) {
    MakeJudge(10);
    events.SwitchGameMode(GameMode::Challenge);
    StartLevel({"RGBWWWWWWW"});
    Draw({{0, 0}});
    EXPECT_EQ(Finish(), "bad");
    EXPECT_EQ(judge->overlap, 0);
    Finish();
    EXPECT_EQ(judge->drawAttempts, 0);
}

TEST_F(JudgeFixture, ModeChangeAndLevelStartResetTheAttemptCount) {
    MakeJudge(10);
    StartLevel({"RGBWWWWWWW"});
    Finish();
    EXPECT_EQ(judge->drawAttempts, 1);
    StartLevel({"RGBWWWWWWW"});
    EXPECT_EQ(judge->drawAttempts, 0);
    Finish();
    events.SwitchGameMode(GameMode::Normal);
    EXPECT_EQ(judge->drawAttempts, 0);
}

TEST_F(JudgeFixture, WithoutAMaskEveryPixelIsANoOp) {
    MakeJudge(10);
    Draw(Row(0, 5));
    EXPECT_EQ(judge->overlap + judge->markedPixels + judge->pixelsOutsideHints, 0);
}

TEST(JudgeClasses, ClassesAreExactlyColourEquality) {
    using M = GameManager::MaskClass;
    struct {
        engine::Color32 c;
        M expected;
    } cases[] = {
        {{255, 255, 255, 255}, M::Background}, {{255, 0, 0, 255}, M::Red},   {{0, 255, 0, 255}, M::Green},
        {{0, 0, 255, 255}, M::Blue},           {{0, 255, 255, 255}, M::Cyan}, {{255, 0, 255, 255}, M::Magenta},
        {{0, 0, 0, 255}, M::Dead},             {{255, 0, 0, 254}, M::Other},  {{254, 0, 0, 255}, M::Other},
        {{255, 255, 255, 0}, M::Other},        {{0, 0, 0, 0}, M::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(GameManager::Classify(c.c), c.expected);
}

// The judge asks the real ads facade, over the SDK's own house network with an
// interstitial always ready, for "ad_interstitial_incorrectLine".
class JudgeAds : public JudgeFixture {
protected:
    int interstitials = 0;

    // The judge takes the installed ads facade, started here over the SDK.
    void SetUp() override {
        ASSERT_TRUE(StartSdk());
        tallo.Init();
        events.VideoStarted.Subscribe(watcher, [this] { ++interstitials; });
        MakeJudge(10);
        ASSERT_EQ(judge->m_tallo, &tallo);
    }
    // Bad lines, each followed by time for a shown interstitial to close.
    void BadLines(int count) {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(Finish(), "bad");
            engine.RunSeconds(3);
        }
    }
};

TEST_F(JudgeAds, EveryThirdBadNormalLineAsksForTheInterstitial) {
    StartLevel({"RGBWWWWWWW"});
    BadLines(2);
    EXPECT_EQ(interstitials, 0);
    BadLines(1);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(judge->drawAttempts, 0);
    BadLines(3);
    EXPECT_EQ(interstitials, 2);
    // A new level starts the count again.
    BadLines(2);
    StartLevel({"RGBWWWWWWW"});
    BadLines(2);
    EXPECT_EQ(interstitials, 2);
}

TEST_F(JudgeAds, ATutorialLevelIsNeverHiddenBehindOne) {
    StartLevel({"RGBWWWWWWW"});
    auto level = data.CurrentLevel();
    level.Tutorial = true;
    data.SetCurrentLevel(level);
    BadLines(6);
    EXPECT_EQ(interstitials, 0);
}

TEST_F(JudgeAds, BadChallengeLinesNeverAskForIt) {
    events.SwitchGameMode(GameMode::Challenge);
    StartLevel({"RGBWWWWWWW"});
    BadLines(4);
    EXPECT_EQ(interstitials, 0);
}
