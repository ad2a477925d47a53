// Every shipped label, in every shipped language, fits the box its screen gives it:
// at its own size or shrunk to no less than 70 % of it, words kept whole,
// with the longest values a counter shows put in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/TextBreaks.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "game/core/AppManager.h"
#include "game/ui/HeaderController.h"
#include "sdk/Tallo.h"
#include "tests/game/GameWorld.h"

namespace {

// The smallest share of its own size a shrinking label may take.
constexpr float kReadableShare = 0.7f;

struct Misfit {
    std::string where;
    int width, height, boxWidth, boxHeight;
};

void Collect(engine::SceneObject& object, const std::string& path, std::vector<std::pair<std::string, HeaderController*>>& out) {
    if (auto* header = object.GetComponent<HeaderController>()) out.emplace_back(path, header);
    for (auto* child : object.Children()) Collect(*child, path + "/" + child->Name(), out);
}

std::vector<std::string> ShippedScreens() {
    std::vector<std::string> screens;
    for (auto& entry : std::filesystem::directory_iterator(DRAWFIX_SOURCE_DIR "/assets/ui/screens"))
        if (entry.path().extension() == ".json") screens.push_back(entry.path().stem().string());
    std::sort(screens.begin(), screens.end());
    return screens;
}

} // namespace

TEST(ShippedStrings, EveryLabelFitsItsBoxInEveryLanguage) {
    auto rasterizer = std::make_shared<engine::sdl::SdlTextRasterizer>();
    engine::Fonts::SetRasterizer(rasterizer);
    std::vector<Misfit> misfits;
    int checked = 0;
    for (auto language : {TalloLanguage::English, TalloLanguage::German, TalloLanguage::Spanish, TalloLanguage::French,
                          TalloLanguage::Japanese, TalloLanguage::Portuguese, TalloLanguage::Russian,
                          TalloLanguage::Turkish}) {
        const std::string code(TalloLanguageCode(language));
        TalloConfig config;
        config.overrideSystemLanguage = language;
        engine::SetTextLanguage(code);
        for (const auto& screen : ShippedScreens()) {
            if (screen == "DebugPanel" || screen == "DebugThreeStarsZone") continue; // the testers' own, in English
            GameWorld world(GameWorld::Options{.shippedAssets = true});
            Tallo::init(config, {});
            auto t = engine::Template::Load("ui/screens/" + screen + ".json");
            ASSERT_NE(t, nullptr) << screen;
            auto* root = t->Instantiate(world.engine.ActiveScene(), nullptr, &world.container);
            std::vector<std::pair<std::string, HeaderController*>> labels;
            Collect(*root, screen, labels);
            for (auto& [where, header] : labels) {
                auto* text = header->m_text;
                if (!text || header->m_localizeID.empty()) continue;
                // The widest values the game puts in: two-digit counts, prices and times, and
                // coin rewards of up to 150 (the largest of the shipped pools).
                const std::string v = header->m_localizeID == "coins_reward" ? "150" : "88";
                text->SetText(Tallo::getLocalizedString(header->m_localizeID, v, v, v, v, v));
                auto* rect = engine::RectTransform::Of(text->Object());
                ASSERT_NE(rect, nullptr) << where;
                engine::Rect box = rect->LocalRect();
                engine::TextRequest request;
                request.text = engine::StripRichText(text->Text());
                request.font = text->Font();
                // A label may shrink to fit, but not so far that it reads as crowded.
                const float readable = std::max(text->MinFontSize(), text->FontSize() * kReadableShare);
                request.pixelSize = static_cast<int>(text->AutoSize() ? readable : text->FontSize());
                request.wrapWidth = text->Wrap() ? static_cast<int>(box.width) : 0;
                request.keepWordsWhole = true;
                request.outlineWidth = static_cast<int>(text->OutlineWidth());
                auto image = rasterizer->Render(request);
                ++checked;
                if (!image) continue;
                if (image->Width() > box.width + 2 || image->Height() > box.height + 2)
                    misfits.push_back({code + " " + where + " '" + request.text + "'", image->Width(), image->Height(),
                                       static_cast<int>(box.width), static_cast<int>(box.height)});
            }
        }
    }
    engine::Fonts::SetRasterizer(nullptr);
    EXPECT_GT(checked, 500);
    for (const auto& m : misfits)
        ADD_FAILURE() << m.where << ": " << m.width << "x" << m.height << " in a box of " << m.boxWidth << "x"
                      << m.boxHeight;
}
