#pragma once
// The one clock of the game. Game time is scaled by the time scale; unscaled time
// is not. The source of real seconds is a Clock: a steady clock on a desktop, a
// virtual clock in tests and headless runs, so a minute of play costs no wall time.
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
public:
    double Now() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class VirtualClock final : public Clock {
public:
    double Now() const override { return m_now; }
    void Advance(double seconds) { m_now += seconds; }

private:
    double m_now = 0;
};

class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;

    double GameTime() const { return m_gameTime; }
    double UnscaledTime() const { return m_unscaledTime; }
    float DeltaTime() const { return static_cast<float>(m_deltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(m_unscaledDeltaTime); }
    float FixedDeltaTime() const { return static_cast<float>(kFixedDeltaTime); }
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    uint64_t FrameCount() const { return m_frame; }
    // Scaled time of the current fixed step while fixed callbacks run.
    double FixedTime() const { return m_fixedTime; }

    // Advances one frame by this much real time; returns the number of fixed steps due.
    int BeginFrame(double realDelta) {
        if (realDelta < 0) realDelta = 0;
        if (realDelta > 0.25) realDelta = 0.25; // a long stall must not replay minutes of fixed steps
        ++m_frame;
        m_unscaledDeltaTime = realDelta;
        m_unscaledTime += realDelta;
        m_deltaTime = realDelta * m_timeScale;
        m_gameTime += m_deltaTime;
        int steps = 0;
        while (m_fixedTime + kFixedDeltaTime <= m_gameTime + 1e-9) {
            m_fixedTime += kFixedDeltaTime;
            ++steps;
        }
        return steps;
    }

private:
    double m_gameTime = 0;
    double m_unscaledTime = 0;
    double m_deltaTime = 0;
    double m_unscaledDeltaTime = 0;
    double m_fixedTime = 0;
    float m_timeScale = 1;
    uint64_t m_frame = 0;
};

} // namespace engine
