#pragma once
// Leftovers of the ad configuration: the two values of the ad settings, which the
// after-level flow copies but no decision reads (the SDK decides what plays), and
// a component that swallows pointer presses on a native ad.
#include <vector>

#include "engine/ConfigStore.h"
#include "engine/SceneObject.h"
#include "engine/ui/Pointer.h"

class ConfigManager;

class AdManager {
public:
    ConfigManager* config = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    std::vector<int> AdsLevels() const;
    int AdsPeriod() const;
};

class NativeAdClickHandler : public engine::Component, public engine::IPointerDownHandler {
public:
    void OnPointerDown(const engine::PointerEvent&) override {}
};
