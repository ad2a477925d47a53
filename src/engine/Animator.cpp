/*
 * Runs a state machine that plays one clip at a time on its object. VisitFields loads parameters,
 * states and transitions; Start enters the default state; Update advances the time, samples the
 * clip and then looks for a transition. Setting a bool or trigger on an active animator looks for
 * one at once, without waiting for the next Update. State changes go through Play and Enter, which
 * set the current index and time together; an index of -1 means no state has been entered, and
 * then no transition is taken.
 */
#include "engine/Animator.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(Animator);

void Animator::AddState(State state) {
    // The first state added is the fallback default, so a machine without an explicit default
    // still starts.
    if (m_defaultState.empty()) m_defaultState = state.name;
    m_states.push_back(std::move(state));
}

void Animator::Warn(const std::string& name) const {
    Log::Warning("Animator on '" + Object().Name() + "' has no parameter '" + name + "'.");
}

bool Animator::HasParameter(const std::string& name) const { return m_bools.count(name) || m_triggers.count(name); }

void Animator::SetBool(const std::string& name, bool value) {
    auto it = m_bools.find(name);
    if (it == m_bools.end()) return Warn(name);
    it->second = value;
    // While inactive only the value is stored; the next Evaluate picks it up.
    if (IsActiveAndEnabled()) Evaluate();
}

bool Animator::GetBool(const std::string& name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

// A trigger stays set until a transition that names it is taken or ResetTrigger clears it, so it
// can be set before any state can use it.
void Animator::SetTrigger(const std::string& name) {
    auto it = m_triggers.find(name);
    if (it == m_triggers.end()) return Warn(name);
    it->second = true;
    if (IsActiveAndEnabled()) Evaluate();
}

void Animator::ResetTrigger(const std::string& name) {
    auto it = m_triggers.find(name);
    if (it != m_triggers.end()) it->second = false;
}

const std::string& Animator::CurrentState() const {
    // A static string lets the function return a reference even when no state has been entered.
    static const std::string none;
    return m_current >= 0 ? m_states[m_current].name : none;
}

float Animator::NormalizedTime() const {
    if (m_current < 0) return 0;
    float len = m_states[m_current].clip.length;
    // A clip of zero length counts as played through, so an exitTime transition can leave it at
    // once.
    return len > 0 ? m_time / len : 1.f;
}

// The first state with the name wins. An unknown name leaves the current state running, and naming
// the current state restarts it.
void Animator::Play(const std::string& state, float normalizedTime) {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == state) return Enter(static_cast<int>(i), normalizedTime);
    Log::Warning("Animator on '" + Object().Name() + "' has no state '" + state + "'.");
}

void Animator::Enter(int index, float normalizedTime) {
    m_current = index;
    m_time = normalizedTime * m_states[index].clip.length;
    // Sampling here shows the new pose at once instead of after the next Update. With length 0.3
    // and normalizedTime 0.5 the clip is sampled at 0.15.
    m_states[index].clip.Sample(Object(), m_time);
}

bool Animator::Holds(const Transition& t) const {
    if (m_current < 0) return false;
    const std::string& current = m_states[m_current].name;
    if (t.from != "any" && t.from != current) return false;
    // Without this check, an unconditional transition from any state would hold again in its own
    // target on every evaluation.
    if (t.from == "any" && t.to == current && t.conditions.empty()) return false;
    if (t.exitTime && NormalizedTime() < 1.f) return false;
    // All conditions must match. A name that is neither a bool nor a trigger makes the transition
    // fail.
    for (const auto& [name, want] : t.conditions) {
        if (auto b = m_bools.find(name); b != m_bools.end()) {
            if (b->second != want) return false;
        } else if (auto tr = m_triggers.find(name); tr != m_triggers.end()) {
            if (tr->second != want) return false;
        } else {
            return false;
        }
    }
    return true;
}

void Animator::Evaluate() {
    if (m_current < 0) return;
    // A few hops at most per frame, so a cycle of always-true transitions cannot hang.
    for (int hop = 0; hop < 4; ++hop) {
        const Transition* taken = nullptr;
        // The first transition that holds wins, so their order in the list is their priority.
        for (const auto& t : m_transitions)
            if (Holds(t)) {
                taken = &t;
                break;
            }
        if (!taken) return;
        // Triggers are used up before the state changes, so one SetTrigger cannot also drive the
        // next hop.
        for (const auto& [name, want] : taken->conditions)
            if (auto tr = m_triggers.find(name); tr != m_triggers.end()) tr->second = false;
        std::string to = taken->to;
        // A transition into the current state does not restart its clip unless it has exitTime,
        // which allows a clip to replay after its end.
        if (to == CurrentState() && !taken->exitTime) return;
        Play(to);
    }
}

void Animator::Start() {
    // A state entered through Play before Start is kept. The Evaluate below then acts on
    // parameters set before any state was entered.
    if (m_current < 0 && !m_defaultState.empty()) Play(m_defaultState);
    Evaluate();
}

void Animator::Update() {
    if (m_current < 0) return;
    auto& s = m_states[m_current];
    m_time += Engine::Get().Time().DeltaTime() * s.speed;
    // Looping wraps and keeps the remainder: at length 0.3, a time of 0.35 becomes 0.05. Wrapped
    // time stays below the length, so exitTime does not fire from a looping clip; the clamp below
    // lets other clips reach exactly 1.
    if (s.clip.loop && s.clip.length > 0)
        m_time = std::fmod(m_time, s.clip.length);
    else if (m_time > s.clip.length)
        m_time = s.clip.length;
    // Sampled before Evaluate, so a clip's end values are written before a transition leaves it.
    // Properties the next clip does not drive keep those values.
    s.clip.Sample(Object(), m_time);
    Evaluate();
}

void Animator::VisitFields(FieldVisitor& v) {
    if (const Json* it = v.Custom("parameters"); it && it->is_object())
        for (const auto& [name, value] : it->items()) m_bools[name] = value.is_boolean() && value.get<bool>();
    if (const Json* it = v.Custom("triggers"); it && it->is_array())
        for (const auto& t : *it)
            if (t.is_string()) m_triggers[t.get<std::string>()] = false;
    if (const Json* it = v.Custom("states"); it && it->is_array())
        for (const auto& s : *it) {
            if (!s.is_object()) continue;
            State state;
            state.name = s.value("name", std::string());
            // A state without a usable clip keeps the default one, which has length 1 and no
            // tracks, and so only passes time.
            if (auto c = s.find("clip"); c != s.end())
                if (auto clip = AnimationClip::FromField(*c)) state.clip = std::move(*clip);
            state.speed = s.value("speed", 1.0f);
            AddState(std::move(state));
        }
    if (const Json* it = v.Custom("transitions"); it && it->is_array())
        for (const auto& t : *it) {
            if (!t.is_object()) continue;
            Transition tr;
            tr.from = t.value("from", std::string("any"));
            tr.to = t.value("to", std::string());
            tr.exitTime = t.value("exitTime", false);
            // Conditions as {"IsOn": true, ...} or [["IsOn", true], ...].
            if (auto c = t.find("conditions"); c != t.end() && c->is_object()) {
                for (const auto& [name, v] : c->items())
                    if (v.is_boolean()) tr.conditions.emplace_back(name, v.get<bool>());
            } else if (c != t.end() && c->is_array()) {
                for (const auto& cond : *c)
                    if (cond.is_array() && cond.size() == 2 && cond[0].is_string() && cond[1].is_boolean())
                        tr.conditions.emplace_back(cond[0].get<std::string>(), cond[1].get<bool>());
            }
            m_transitions.push_back(std::move(tr));
        }
    // Visited after the states, because AddState has already filled in the first state's name as
    // the default.
    v("defaultState", m_defaultState);
}

} // namespace engine
