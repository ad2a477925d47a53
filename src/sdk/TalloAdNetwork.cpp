/*
 * Runs each ad format as a slot that goes from Idle to Loading to Ready on the engine's unscaled
 * clock. Loads have no timers: a slot catches up with the clock when it is asked about or when
 * Update runs. A play uses up a Ready slot and schedules timers that lead through TimeUp or
 * EndEarly to Finish, which clears the playing ad, starts the next load and then runs the close
 * callback. The reporter and the presenter are told along the way, and both may be absent. Start
 * must run before any load can begin.
 */
#include "sdk/TalloAdNetwork.h"

#include <algorithm>

#include "engine/Engine.h"

namespace {

const char* FormatName(TalloAdFormat format) {
    switch (format) {
    case TalloAdFormat::Rewarded: return "rewarded";
    case TalloAdFormat::Interstitial: return "interstitial";
    default: return "banner";
    }
}

// A load cycle never shorter than this, so a zero load time with a low fill rate cannot spin.
constexpr double kMinCycle = 0.01;
// Bounds the catch-up after a long pause. At 0.01 s or more per cycle, one call covers at least
// 1000 s; whatever is left is worked off by the next call.
constexpr int kMaxCyclesPerAdvance = 100000;

} // namespace

// Not a plain getter: when the current engine has changed it drops the playing ad and restarts the
// loads. Code that holds on to m_playing across this call must expect it to be empty afterwards.
double TalloAdNetwork::Now() {
    if (!engine::Engine::HasCurrent()) return 0;
    auto& engine = engine::Engine::Get();
    if (&engine != m_engine) {
        // A new engine has a clock of its own: loads timed on the old one start over.
        m_engine = &engine;
        m_playing.reset();
        m_onClose = nullptr;
        double now = engine.Time().UnscaledTime();
        for (auto* slot : {&m_rewarded, &m_interstitial, &m_banner}) {
            // A close time from the old clock means nothing on the new one. With -1e300 the time
            // since the last close is huge, so every interval test passes.
            slot->lastClosedAt = -1e300;
            if (m_started) BeginLoad(*slot, now);
        }
    }
    return engine.Time().UnscaledTime();
}

TalloAdNetwork::Slot& TalloAdNetwork::SlotOf(TalloAdFormat format) {
    switch (format) {
    case TalloAdFormat::Rewarded: return m_rewarded;
    case TalloAdFormat::Interstitial: return m_interstitial;
    default: return m_banner;
    }
}

void TalloAdNetwork::Start(const TalloSdkSettings& settings, Reporter reporter) {
    m_reporter = std::move(reporter);
    // A non-zero seed makes the sequence of fills repeatable; 0 takes a random one.
    m_random.seed(settings.adSeed ? settings.adSeed : std::random_device{}());
    m_started = true;
    m_online = settings.connection != "offline";
    // Forgetting the engine makes the Now() below treat the current one as new and begin all
    // loads, so settings, m_online and m_started have to be set before it. Without an engine yet,
    // the first later Now() that finds one does this instead.
    m_engine = nullptr;
    for (auto format : {TalloAdFormat::Rewarded, TalloAdFormat::Interstitial, TalloAdFormat::Banner})
        SlotOf(format).settings = settings.Format(format);
    m_pacing = settings.pacing;
    Now(); // begins every load on the current clock
}

void TalloAdNetwork::Configure(TalloAdFormat format, const TalloAdFormatSettings& settings) {
    double now = Now();
    auto& slot = SlotOf(format);
    slot.settings = settings;
    BeginLoad(slot, now);
}

// Overwrites whatever state the slot had, so a Ready ad is lost. The time may lie in the past when
// Advance replays missed cycles.
void TalloAdNetwork::BeginLoad(Slot& slot, double at) {
    const auto& s = slot.settings;
    if (!m_started || !m_online || !s.enabled || s.fillRate <= 0) {
        slot.state = Slot::State::Idle;
        return;
    }
    slot.state = Slot::State::Loading;
    slot.readyAt = at + s.loadTime;
    // The outcome is drawn when the load begins and only revealed at readyAt. With a fill rate of
    // 0.3, a draw of 0.25 fills and 0.6 does not; a rate of 1 uses up no random number.
    slot.fills = s.fillRate >= 1 || std::uniform_real_distribution<double>(0, 1)(m_random) < s.fillRate;
}

// Replays every cycle that ended since the last call. Load time 2, retry delay 5, begun at 0
// without a fill: called at 10, it sees the end at 2, retries from 7, and that load ends at 9, so
// it is settled in the same call.
void TalloAdNetwork::Advance(Slot& slot) {
    double now = Now();
    for (int i = 0; i < kMaxCyclesPerAdvance && slot.state == Slot::State::Loading && now >= slot.readyAt; ++i) {
        if (slot.fills) {
            slot.state = Slot::State::Ready;
            return;
        }
        double retryAt = slot.readyAt + slot.settings.retryDelay;
        // Moves the start so that the new readyAt is at least kMinCycle after the old one. With
        // load time and delay both 0, a load ending at 5 is followed by one ending at 5.01.
        BeginLoad(slot, std::max(retryAt, slot.readyAt + kMinCycle - slot.settings.loadTime));
    }
}

bool TalloAdNetwork::IsAvailable(TalloAdFormat format) {
    if (!engine::Engine::HasCurrent()) return false;
    auto& slot = SlotOf(format);
    Advance(slot);
    if (slot.state != Slot::State::Ready) return false;
    // A banner is not a full-screen play, so neither a playing ad nor the minimum interval holds
    // it back.
    if (format == TalloAdFormat::Banner) return true;
    if (format == TalloAdFormat::Interstitial && !InterstitialPaced()) return false;
    return !m_playing && Now() - slot.lastClosedAt >= slot.settings.minInterval;
}

bool TalloAdNetwork::InterstitialPaced() {
    // From level 1 means from the start, before any level has been played.
    if (m_pacing.interstitialFromLevel > 1 && m_levelReached < m_pacing.interstitialFromLevel) return false;
    double now = Now();
    // Both gaps must have passed. With gaps of 60 after an interstitial and 30 after a rewarded
    // video, closed at 100 and 150, the next interstitial may come from 180.
    return now - m_interstitial.lastClosedAt >= m_pacing.interstitialGap &&
           now - m_rewarded.lastClosedAt >= m_pacing.afterRewardedGap;
}

bool TalloAdNetwork::BeginPlay(TalloAdFormat format, const std::string& placement) {
    if (!IsAvailable(format)) return false;
    auto& slot = SlotOf(format);
    slot.state = Slot::State::Idle; // the loaded ad is used up; the next load begins when it closes
    // Capped at the duration, so a view never promises a close later than the ad's own end.
    double closable = format == TalloAdFormat::Rewarded ? std::min(slot.settings.closableAfter, slot.settings.duration) : 0;
    m_playing = TalloAdView{format, placement, slot.settings.duration, Now(), closable};
    m_timeUp = false;
    // The timers below carry this number. One left over from an ad that ended early finds another
    // number, or no playing ad, and does nothing.
    uint64_t play = ++m_play;
    if (m_reporter) m_reporter("ad_started", {{"format", FormatName(format)}, {"placement", placement}});
    engine::Engine::Get().Delay(*this, slot.settings.duration, [this, play] { TimeUp(play); });
    // A close or a break before the time is up ends the ad without its reward.
    const auto& s = slot.settings;
    // Negative times switch an early end off, and one at or past the duration is not scheduled.
    // With cancel at 3 and failure at 5 of 10 s, the cancel wins and the later timers are ignored.
    for (const auto& [after, broken] : {std::pair{s.cancelAfter, false}, std::pair{s.failAfter, true}})
        if (after >= 0 && after < s.duration)
            engine::Engine::Get().Delay(*this, after, [this, play, failed = broken] { EndEarly(play, failed); });
    if (m_presenter) m_presenter->AdStarted(*m_playing);
    return true;
}

void TalloAdNetwork::ShowRewarded(const std::string& placement, std::function<void(bool)> onClose) {
    std::function<void(bool)> callback = [](bool) {};
    if (onClose) callback = std::move(onClose);
    if (!engine::Engine::HasCurrent()) {
        callback(false); // no main loop to defer to
        return;
    }
    if (m_playing || !IsAvailable(TalloAdFormat::Rewarded)) {
        // Deferred so that the caller's callback does not run inside its own call to ShowRewarded.
        engine::Engine::Get().Post([callback] { callback(false); });
        return;
    }
    // Stored before the play begins, since the presenter is called from BeginPlay and could close
    // the ad at once; Finish must find the callback by then.
    m_onClose = std::move(callback);
    BeginPlay(TalloAdFormat::Rewarded, placement);
}

bool TalloAdNetwork::ShowInterstitial(const std::string& placement, std::function<void()> onClose) {
    if (!IsAvailable(TalloAdFormat::Interstitial)) return false;
    // Wrapped to take the unused earned flag, so Finish has one callback type for both formats.
    m_onClose = [onClose = std::move(onClose)](bool) {
        if (onClose) onClose();
    };
    return BeginPlay(TalloAdFormat::Interstitial, placement);
}

void TalloAdNetwork::TimeUp(uint64_t play) {
    if (play != m_play || !m_playing) return;
    m_timeUp = true;
    // m_timeUp stays set while the ad waits, so the player's later Close() still earns the reward.
    if (m_presenter && m_presenter->WaitsForClose()) return;
    Close();
}

void TalloAdNetwork::EndEarly(uint64_t play, bool failed) {
    if (play != m_play || !m_playing) return;
    if (m_reporter)
        m_reporter(failed ? "ad_failed" : "ad_cancelled",
                   {{"format", FormatName(m_playing->format)}, {"placement", m_playing->placement}});
    m_timeUp = false;
    Finish(false);
}

void TalloAdNetwork::SetOnline(bool online) {
    if (online == m_online) return;
    // Set before the loads begin, because BeginLoad reads it: offline it leaves each slot Idle. An
    // ad already playing runs on to its end.
    m_online = online;
    double now = Now();
    for (auto* slot : {&m_rewarded, &m_interstitial, &m_banner}) BeginLoad(*slot, now);
    Update();
}

void TalloAdNetwork::Close() {
    if (!m_playing) return;
    // A close before the time is up, or the skip setting, gives no reward.
    bool earned = m_playing->format == TalloAdFormat::Rewarded && m_timeUp && !m_rewarded.settings.skip;
    Finish(earned);
}

void TalloAdNetwork::Finish(bool earned) {
    TalloAdView ad = *m_playing;
    // The ad and its callback are taken out of the members before anyone is called, so the
    // callback can show another ad without its state being cleared here afterwards.
    m_playing.reset();
    auto callback = std::move(m_onClose);
    m_onClose = nullptr;
    auto& slot = SlotOf(ad.format);
    double now = Now();
    slot.lastClosedAt = now;
    BeginLoad(slot, now);
    nlohmann::json values = {{"format", FormatName(ad.format)}, {"placement", ad.placement}};
    if (ad.format == TalloAdFormat::Rewarded) values["earned"] = earned;
    if (m_reporter) m_reporter("ad_closed", std::move(values));
    if (m_presenter) m_presenter->AdEnded(ad, earned);
    // Last, so that the report and AdEnded for this ad come before anything an ad started by the
    // callback sends.
    if (callback) callback(earned);
}

void TalloAdNetwork::SetPresenter(std::shared_ptr<TalloAdPresenter> presenter) {
    m_presenter = std::move(presenter);
    // Brought up to date here so that the next Update does not announce the same visibility again.
    m_bannerVisible = IsBannerVisible();
    if (m_presenter) m_presenter->BannerVisibilityChanged(m_bannerVisible);
    if (m_presenter) m_presenter->CrossPromotionVisibilityChanged(m_crossPromotion);
}

void TalloAdNetwork::SetCrossPromotionShown(bool shown) {
    if (shown == m_crossPromotion) return;
    m_crossPromotion = shown;
    if (m_presenter) m_presenter->CrossPromotionVisibilityChanged(shown);
}

void TalloAdNetwork::SetBannerRequested(bool requested) {
    m_bannerRequested = requested;
    Update();
}

bool TalloAdNetwork::IsBannerVisible() {
    return m_bannerRequested && IsAvailable(TalloAdFormat::Banner);
}

void TalloAdNetwork::Update() {
    if (!m_started) return;
    Advance(m_rewarded);
    Advance(m_interstitial);
    // Also advances the banner slot, but only while a banner is requested; a hidden one catches up
    // when it is next asked for.
    bool visible = IsBannerVisible();
    if (visible == m_bannerVisible) return;
    m_bannerVisible = visible;
    if (m_presenter) m_presenter->BannerVisibilityChanged(visible);
}
