#pragma once
// Watches a running game for dead ends: a moment in which the player can neither
// draw in a level nor press anything that is shown. A full-screen ad counts as a
// way on (it ends by itself), and so does anything that passes within the bound
// (a fade, a load, a connection check). A state without a way on for longer than
// the bound of game time is logged as an error, once per dead end. Every rewarded
// video asked for is followed to its end and printed as one line: its placement,
// the screens that were up when it was asked for, and the way on that came after.
#include <optional>
#include <string>

namespace engine {
class Engine;
}
class DataManager;
class TalloController;

namespace autoplay {

struct WayOn {
    bool found = false;
    std::string how; // "in level 12", "ad playing", "WinUi: Next, Replay", or what is on screen without one
};

// What the player can do now.
WayOn LookForWayOn(engine::Engine& engine, const DataManager& data);

class DeadEndWatch {
public:
    DeadEndWatch(double boundSeconds, const TalloController* tallo) : m_bound(boundSeconds), m_tallo(tallo) {}
    // Once per frame, after the frame ran.
    void AfterFrame(engine::Engine& engine, const DataManager& data);
    int DeadEnds() const { return m_deadEnds; }
    // The longest stretch without a way on, in seconds of game time.
    double LongestWait() const { return m_longest; }
    const WayOn& Last() const { return m_last; }
    // The end of the run: a video still awaited is printed as such.
    void Finish();

private:
    struct VideoCase {
        std::string placement;
        int retries = 0;
        std::string screens; // shown when it was asked for
        double endedAt = -1; // game time the request ended; -1 while awaited
    };
    void FollowVideo(engine::Engine& engine, double now);

    double m_bound;
    const TalloController* m_tallo;
    std::optional<VideoCase> m_video;
    double m_since = -1; // game time when the way on was lost; -1 while there is one
    bool m_reported = false;
    int m_deadEnds = 0;
    double m_longest = 0;
    WayOn m_last;
};

} // namespace autoplay
