/*
 * Drives a progress image from a list of callbacks polled on each Update. Awake fills the list
 * with a constant 1 for the catalogue and the SDK's own start-up progress, and Update writes their
 * scaled average to the image.
 */
#include "game/ui/screens/TalloProgressBar.h"

#include "engine/Template.h"
#include "engine/ui/Graphic.h"
#include "game/levels/LevelConfig.h"
#include "game/ui/HeaderController.h"
#include "game/ui/LocalizationConfig.h"
#include "game/ui/UiRefs.h"
#include "sdk/Tallo.h"

DRAWFIX_REGISTER_COMPONENT(TalloProgressBar);

namespace {
// The catalogue is read in one go: asking for any key reads it.
void InitializeCatalogue() {
    Addressables::PathOf("");
}
} // namespace

void TalloProgressBar::Awake() {
    InitializeCatalogue();
    loaders.push_back([] { return 1.f; }); // read above, so done
    loaders.push_back([] { return Tallo::initializedProgress(); });
}

void TalloProgressBar::Start() {
    if (m_label && m_localization) m_label->Localize(m_localization.get());
}

float TalloProgressBar::Fill() const {
    if (loaders.empty()) return 0;
    float sum = 0;
    // An empty callback adds 0 but still counts in the divisor, so it holds the bar back.
    for (const auto& loader : loaders)
        sum += loader ? loader() : 0.f;
    // With the catalogue at 1 and the SDK at 0.5 this gives 0.8 × 1.5 / 2 = 0.6.
    return 0.8f * sum / static_cast<float>(loaders.size());
}

void TalloProgressBar::Update() {
    if (m_progressBar) m_progressBar->SetFillAmount(Fill());
}

void TalloProgressBar::VisitFields(engine::FieldVisitor& v) {
    v.SetStore(&ProjectContext::Store());
    v("m_localization", m_localization);
    if (!m_localization && !v.Custom("m_localization"))
        m_localization = ProjectContext::Store().Get<LocalizationConfig>("config/LocalizationConfig.json");
    v("m_progressBar", m_progressBar)("m_label", m_label);
}
