#pragma once
// A small world for the effect tests: the game world with a folder of effect
// templates and sounds written by the test, and the pooled effects manager over it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Template.h"
#include "game/effects/pool/EffectManager.h"
#include "tests/game/GameWorld.h"

namespace effects_test {

// A silent 16-bit mono WAV of this length.
inline std::string Wav(double seconds, int rate = 8000) {
    auto samples = static_cast<uint32_t>(seconds * rate);
    uint32_t bytes = samples * 2;
    std::string out = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out += "data";
    u32(bytes);
    out.append(bytes, '\0');
    return out;
}

inline std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, double seconds) {
    return engine::AudioClip::FromPcm(name, std::vector<uint8_t>(static_cast<size_t>(seconds * 8000) * 2), 8000, 1);
}

struct EffectsWorld : GameWorld {
    PoolEffects::EffectManager* pool = nullptr;
    std::shared_ptr<PoolEffects::EffectsProperties> table = std::make_shared<PoolEffects::EffectsProperties>();

    EffectsWorld() {
        events.Init();
        data.Init();
        engine.StepVirtual(); // real time moves on from 0
    }

    void Effect(const std::string& name, const std::string& templateJson) { Write("fx/" + name + ".json", templateJson); }

    // The pool over the folder fx/ (and the mini-game's folder, when given), bound in the container.
    PoolEffects::EffectManager& StartPool(const std::string& minigamePath = "") {
        pool = &engine.ActiveScene().CreateObject("PoolEffects").AddComponent<PoolEffects::EffectManager>();
        pool->m_effectsProperties = table;
        pool->m_path = "fx/";
        pool->m_minigamePath = minigamePath;
        pool->InstallBindings(container);
        pool->Init();
        return *pool;
    }
    PoolEffects::EffectManager::EffectsGroup& Group(const std::string& name) {
        return *pool->GetEffectsGroup(name, PoolEffects::GamePlace::Game);
    }
    template <typename T>
    T* Play(const std::string& name, engine::SceneObject* parent = nullptr) {
        return dynamic_cast<T*>(pool->PlayEffect(name, PoolEffects::GamePlace::Game, parent, 0));
    }
    void Seconds(double s) { engine.RunSeconds(s); }
};

} // namespace effects_test
