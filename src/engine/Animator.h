#pragma once
// A small state machine over clips: named states each playing a clip, bool
// parameters and triggers, and transitions taken as soon as their conditions
// hold (from one state or from any). No blending: a transition switches at once
// and the new state's clip starts from its beginning.
//
//   { "type": "Animator", "defaultState": "Off",
//     "parameters": { "IsOn": false }, "triggers": ["SetOpen"],
//     "states": [ { "name": "Off", "clip": { ... } }, { "name": "On", "clip": "ui/clips/On.json" } ],
//     "transitions": [ { "from": "Off", "to": "On", "conditions": {"IsOn": true} },
//                      { "from": "any", "to": "Open", "conditions": {"SetOpen": true} },
//                      { "from": "Open", "to": "Off", "exitTime": true } ] }
#include <map>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/SceneObject.h"

namespace engine {

class Animator : public Component {
public:
    struct State {
        std::string name;
        AnimationClip clip;
        float speed = 1;
    };
    struct Transition {
        std::string from; // "any" for every state
        std::string to;
        std::vector<std::pair<std::string, bool>> conditions;
        bool exitTime = false; // only once the current clip has played through
    };

    void AddState(State state);
    void AddTransition(Transition t) { m_transitions.push_back(std::move(t)); }
    void AddBool(const std::string& name, bool value = false) { m_bools[name] = value; }
    void AddTrigger(const std::string& name) { m_triggers[name] = false; }

    // Unknown names are reported once as a warning and ignored.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    void Play(const std::string& state, float normalizedTime = 0);
    const std::string& CurrentState() const;
    float NormalizedTime() const;

    void Start() override;
    void Update() override;
    void VisitFields(FieldVisitor& fields) override;

private:
    bool Holds(const Transition& t) const;
    void Enter(int index, float normalizedTime);
    void Evaluate();
    void Warn(const std::string& name) const;

    std::vector<State> m_states;
    std::vector<Transition> m_transitions;
    std::map<std::string, bool> m_bools;
    std::map<std::string, bool> m_triggers;
    std::string m_defaultState;
    int m_current = -1;
    float m_time = 0;
};

} // namespace engine
