#pragma once
// The loading scene's bar: the average of its progress sources (the level
// catalogue's start-up and the SDK's) fills it up to 80 %; the logo screen's bar
// goes on from there while the first level loads.
//
// Template fields: "m_localization" (LocalizationConfig asset; default the
// shipped one), "m_progressBar" (filled UiImage "@path"), "m_label"
// (HeaderController "@path").
#include <functional>
#include <memory>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class UiImage;
}
class HeaderController;
class LocalizationConfig;

class TalloProgressBar : public engine::Component {
public:
    using Loader = std::function<float()>;

    std::shared_ptr<LocalizationConfig> m_localization;
    engine::UiImage* m_progressBar = nullptr;
    HeaderController* m_label = nullptr;
    std::vector<Loader> loaders;

    // 0.8 × the average of the sources; 0 without any.
    float Fill() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;
};
