#pragma once
// A light haptic pulse on every good and every bad line and on the pen's drawing ticks, while
// the player's vibration switch is on.
#include "engine/Event.h"

class EventManager;
class DataManager;

// The device's haptic feedback: one light pulse. Without a haptic device the
// platform does nothing and says so once in the log.
class HapticFeedback {
public:
    enum class DeviceKind { Android, IOS, Desktop };
    DeviceKind device = DeviceKind::Android;
    void LightFeedback();
};

class VibrationManager : public engine::Trackable {
public:
    EventManager* events = nullptr;
    DataManager* data = nullptr;
    HapticFeedback haptic;

    void Init(EventManager* eventManager, DataManager* dataManager);
    void WinVibro();
    void DrawVibro();
    void MissVibro();

private:
    void Pulse();
};
