/*
 * Answers three game events, from the normal and the challenge set alike, with a light haptic
 * pulse. Init must run first, as it makes the subscriptions and stores the data manager that Pulse
 * reads.
 */
#include "game/effects/VibrationManager.h"

#include "engine/Engine.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"

void HapticFeedback::LightFeedback() {
    engine::Engine::Get().GetPlatform().HapticPulse();
}

void VibrationManager::Init(EventManager* eventManager, DataManager* dataManager) {
    events = eventManager;
    data = dataManager;
    haptic = HapticFeedback{};
    haptic.device = HapticFeedback::DeviceKind::Android;
    for (auto* set : {events->NormalGameEvents.get(), events->ChallengeGameEvents.get()}) {
        set->OnLineGood.Subscribe(this, &VibrationManager::WinVibro);
        set->OnDrawing.Subscribe(this, &VibrationManager::DrawVibro);
        set->OnLineBad.Subscribe(this, &VibrationManager::MissVibro);
    }
}

void VibrationManager::Pulse() {
    // The switch is read at each event, so turning it off needs no unsubscribing.
    if (data->IsVibroOn()) haptic.LightFeedback();
}

void VibrationManager::WinVibro() { Pulse(); }
void VibrationManager::DrawVibro() { Pulse(); }
void VibrationManager::MissVibro() { Pulse(); }
