/*
 * Checks how UiManager builds the screens at start-up: which template lists it uses, in what
 * order, what a screen finds when its Init runs, and where the pointer module comes from. Inline
 * templates carry an OrderScreen, which writes its object's name to a shared log and notes the
 * state of its canvas and label at Init, so a test can compare that moment with the finished
 * screen. The last test runs the manager over the shipped screens instead and expects a log
 * without warnings or errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiWorld.h"
#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiText.h"
#include "game/ui/BaseUiController.h"
#include "game/ui/LocalizationConfig.h"
#include "game/ui/UiManager.h"

using uiworld::json;

namespace {

// One log for the whole process, because the screens are created from templates and can't be
// handed a list of their own. It must be cleared before each use.
std::vector<std::string>& InitLog() {
    static std::vector<std::string> log;
    return log;
}

// Notes what it finds at Init: the canvas not yet set up, the labels not yet styled.
class OrderScreen : public UI::BaseUiController {
public:
    bool canvasSetUpAtInit = false;
    std::string fontAtInit;
    // Both lookups may find nothing: without a canvas the flag stays false, and without a label
    // the font stays empty.
    void Init() override {
        InitLog().push_back(Object().Name());
        if (auto* canvas = Object().GetComponent<engine::Canvas>())
            canvasSetUpAtInit = canvas->GetRenderMode() == engine::Canvas::RenderMode::Camera;
        if (auto* text = Object().GetComponentInChildren<engine::UiText>()) fontAtInit = text->Font();
    }
};
DRAWFIX_REGISTER_COMPONENT(OrderScreen);

struct Manager : ::testing::Test, uiworld::World {
    UiManager manager;
    engine::Camera* camera = nullptr;

    // Clears what an earlier test left in the shared log and gives the manager an empty UiConfig,
    // so a test fills in just the lists it needs. The camera is the one a screen's canvas should
    // end up with.
    Manager() {
        InitLog().clear();
        camera = &engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
        config.m_ui = std::make_shared<UiConfig>();
        manager.Inject(container);
    }
    static std::shared_ptr<engine::Template> ScreenTemplate(const std::string& name, bool canvas = true) {
        json t = uiworld::ScreenJson(name, 0, {{"type", "OrderScreen"}});
        // Relies on ScreenJson listing the Canvas first; the RectTransform, the CanvasGroup and
        // the controller remain.
        if (!canvas) t["components"].erase(0);
        return engine::Template::FromJson(t, "");
    }
};

} // namespace

TEST_F(Manager, CreatesTheScreensOfEachListInOrderWhenTheirSwitchIsOn) {
    struct Case {
        int lamp, challenge;
        std::vector<std::string> expected;
    };
    // The common screens come first, then the challenge screens, then the coins screens; a switch
    // at 0 leaves its list out without disturbing the order of the rest.
    const std::vector<Case> cases = {
        {0, 0, {"A", "B"}},
        {0, 1, {"A", "B", "Challenge"}},
        {1, 0, {"A", "B", "Coins1", "Coins2"}},
        {1, 1, {"A", "B", "Challenge", "Coins1", "Coins2"}},
    };
    auto& ui = *config.m_ui;
    ui.m_uiPrefabs = {ScreenTemplate("A"), ScreenTemplate("B")};
    ui.m_challengeUiPrefabs = {ScreenTemplate("Challenge")};
    ui.m_coinsUiPrefabs = {ScreenTemplate("Coins1"), ScreenTemplate("Coins2")};
    for (const auto& c : cases) {
        InitLog().clear();
        // The switches must be set before Init, which chooses the lists by them.
        Remote(c.lamp, c.challenge);
        // A new manager for each case, so that Screens() counts this case's screens alone.
        UiManager fresh;
        fresh.Inject(container);
        fresh.Init(&events, &config);
        EXPECT_EQ(InitLog(), c.expected) << "lamp " << c.lamp << ", challenge " << c.challenge;
        EXPECT_EQ(fresh.Screens().size(), c.expected.size());
    }
}

TEST_F(Manager, InitRunsBeforeTheCanvasIsSetUpAndBeforeTheStylesAreApplied) {
    Write("config/fonts/Plain.json", R"({"m_name": "Plain"})");
    Write("config/fonts/Cjk.json", R"({"m_name": "CjkPlain"})");
    Write("style.json", R"({"m_langs": ["ja"], "m_fonts": [
        {"m_orig": "config/fonts/Plain.json", "m_replacement": "config/fonts/Cjk.json", "m_font": "CJK"}]})");
    config.m_localization = std::make_shared<LocalizationConfig>();
    ProjectContext::Store().Fill(*config.m_localization,
                                 json::parse(R"({"m_styles": [{"m_langs": [22], "m_path": "style.json"}]})"));
    TalloConfig japanese;
    japanese.overrideSystemLanguage = TalloLanguage::Japanese;
    Tallo::init(japanese, {});

    json label =
        uiworld::LabelJson("Label", json::object(), {{"m_fontMaterial", "Plain"}, {"m_font", "Regular"}});
    // Starts with a different font from the other label, and inactive, so that it passes only if
    // the style reaches inactive children as well.
    json hidden =
        uiworld::LabelJson("Hidden", json::object(), {{"m_fontMaterial", "Plain"}, {"m_font", "Bold"}});
    hidden["active"] = false;
    json t = uiworld::ScreenJson("Styled", 0, {{"type", "OrderScreen"}}, {label, hidden});
    // Init is not called in this test, so the config is set by hand before AddPrefabs needs it.
    manager.config = &config;
    manager.AddPrefabs({engine::Template::FromJson(t, "")});

    ASSERT_EQ(manager.Screens().size(), 1u);
    auto* screen = dynamic_cast<OrderScreen*>(manager.Screens()[0]);
    // These two values were taken during Init. Compared with the canvas and fonts read below, they
    // show that both the canvas set-up and the styling came afterwards.
    EXPECT_FALSE(screen->canvasSetUpAtInit);
    EXPECT_EQ(screen->fontAtInit, "Regular");
    auto* canvas = screen->Object().GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->GetRenderMode(), engine::Canvas::RenderMode::Camera);
    EXPECT_EQ(canvas->WorldCamera(), camera);
    // Every label, inactive ones too, now carries the Japanese look.
    for (const char* path : {"Label", "Hidden"}) {
        auto* text = screen->Object().Find(path)->GetComponent<engine::UiText>();
        EXPECT_EQ(text->Font(), "CJK") << path;
        EXPECT_EQ(text->FontMaterial(), "CjkPlain") << path;
    }
}

TEST_F(Manager, AScreenWithoutACanvasIsStillCreatedAndInitialised) {
    manager.AddPrefabs({ScreenTemplate("Bare", false)});
    EXPECT_EQ(InitLog(), std::vector<std::string>{"Bare"});
    EXPECT_EQ(manager.Screens().size(), 1u);
}

TEST_F(Manager, UsesTheScenesPointerModuleOrMakesOneFromItsTemplate) {
    config.m_ui->m_inputSystemPrefab = engine::Template::FromJson(
        {{"name", "EventSystem"}, {"components", {{{"type", "PointerInputModule"}}}}}, "");
    manager.Init(&events, &config);
    ASSERT_NE(manager.inputSystem, nullptr);
    EXPECT_EQ(manager.inputSystem, engine::PointerInputModule::Current());
    EXPECT_TRUE(manager.inputSystem->IsModuleActive());
    // A second manager finds that module instead of adding one that would route every click twice.
    UiManager again;
    again.Inject(container);
    again.Init(&events, &config);
    EXPECT_EQ(again.inputSystem, manager.inputSystem);
    int modules = 0;
    // Looks at root objects only, so the single module has to sit on one of them.
    for (auto* root : engine.ActiveScene().Roots())
        modules += root->GetComponent<engine::PointerInputModule>() ? 1 : 0;
    EXPECT_EQ(modules, 1);
}

TEST_F(Manager, EveryShippedScreenIsMadeWithItsControllerAndWithoutComplaint) {
    // The roots must point at the shipped assets before the first Get, which would otherwise
    // search the test's private folder.
    engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", DRAWFIX_BINARY_DIR "/generated");
    // With both switches on, all three lists are used, which is what the expected count adds up.
    Remote(1, 1);
    config.m_ui = ProjectContext::Store().Get<UiConfig>("config/UiConfig.json");
    config.m_localization = ProjectContext::Store().Get<LocalizationConfig>("config/LocalizationConfig.json");
    engine::Log::Clear();
    manager.Init(&events, &config);
    size_t expected = config.m_ui->m_uiPrefabs.size() + config.m_ui->m_challengeUiPrefabs.size() +
                      config.m_ui->m_coinsUiPrefabs.size();
    // Without this, empty lists would let the next comparison pass with no screen made at all.
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(manager.Screens().size(), expected);
    engine.RunFrames(3);
    for (const auto& entry : engine::Log::Entries())
        EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
}
