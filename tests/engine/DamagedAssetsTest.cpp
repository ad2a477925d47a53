// Configuration assets and templates with fields of the wrong type load with
// defaults and an error naming the file, instead of ending the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ConfigStore.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "tests/engine/AssetFolder.h"

namespace {

// A configuration type as ConfigStore loads it. The order in Load matters to the tests: title is
// read first, so a bad title leaves count and next untouched as well.
struct Settings {
    int count = 3;
    std::string title = "default";
    std::shared_ptr<Settings> next;
    void Load(const engine::Json& j, engine::ConfigStore& store) {
        title = j.value("title", title); // throws on a title that is not text
        count = j.value("count", count);
        // Loaded through the same store; the pointer stays null when the named file is missing or
        // is not valid JSON.
        next = store.OptionalRef<Settings>(j, "next");
    }
};

// Reads one field by hand: throws when it has another type.
struct Reader : engine::Component {
    // -1 marks a value that was never read, which no template below sets.
    int value = -1;
    void VisitFields(engine::FieldVisitor& v) override {
        // Custom hands over the raw JSON, so the conversion to int is what throws on text; without
        // the field, value is left alone.
        if (const auto* field = v.Custom("m_value")) value = field->get<int>();
    }
};
// Lets a template create this component by the type name "Reader".
DRAWFIX_REGISTER_COMPONENT(Reader);

using DamagedAssets = AssetFolderTest;

} // namespace

TEST_F(DamagedAssets, AFieldOfTheWrongTypeKeepsTheDefaultsAndNamesTheFile) {
    Write("config/s.json", R"({"title": 5, "count": 9})");
    engine::ConfigStore store;
    auto s = store.Get<Settings>("config/s.json");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title, "default");
    EXPECT_EQ(s->count, 3); // read after the bad field: the loader stopped there
    EXPECT_TRUE(engine::Log::Contains("Asset 'config/s.json' has a value of the wrong type"));
}

// Three cases: a file that does not exist, one that is not JSON, and a good one that shows the
// reference does load.
TEST_F(DamagedAssets, AnOptionalReferenceToAFileThatCannotBeReadIsEmpty) {
    Write("config/a.json", R"({"next": "config/missing.json"})");
    Write("config/b.json", R"({"next": "config/broken.json"})");
    Write("config/broken.json", "{ not json");
    Write("config/c.json", R"({"next": "config/d.json"})");
    Write("config/d.json", R"({"count": 4})");
    engine::ConfigStore store;
    EXPECT_EQ(store.Get<Settings>("config/a.json")->next, nullptr);
    EXPECT_EQ(store.Get<Settings>("config/b.json")->next, nullptr);
    ASSERT_NE(store.Get<Settings>("config/c.json")->next, nullptr);
    EXPECT_EQ(store.Get<Settings>("config/c.json")->next->count, 4);
    EXPECT_TRUE(engine::Log::Contains("config/missing.json"));
    EXPECT_TRUE(engine::Log::Contains("config/broken.json"));
}

// Damage stays local: each bad field falls back to its default, and the components and children
// after it are still built.
TEST_F(DamagedAssets, ATemplateWithFieldsOfTheWrongTypeStillInstantiates) {
    engine::Engine engine;
    auto t = engine::Template::FromJson(nlohmann::json::parse(R"({
        "name": 5, "active": "yes",
        "components": [ {"type": ["Reader"]}, {"type": "Reader", "enabled": "no", "m_value": "x"},
                        {"type": "Reader", "m_value": 7} ],
        "children": [ {"name": null, "active": 0} ] })"),
                                        "levels/x");
    auto* root = t->Instantiate(engine.ActiveScene());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Object");
    EXPECT_TRUE(root->ActiveSelf());
    std::vector<Reader*> readers;
    for (const auto& c : root->Components())
        if (auto* r = dynamic_cast<Reader*>(c.get())) readers.push_back(r);
    // Three components are listed, but the first has an array as its type; it counts as an unknown
    // component with an empty name and is not created.
    ASSERT_EQ(readers.size(), 2u);
    EXPECT_TRUE(readers[0]->Enabled());
    // "x" is not a number, so the read threw before assigning; the next Reader still gets its 7.
    EXPECT_EQ(readers[0]->value, -1);
    EXPECT_EQ(readers[1]->value, 7);
    EXPECT_TRUE(engine::Log::Contains("unknown component ''"));
    // The second argument of FromJson is the name that the message gives as the source.
    EXPECT_TRUE(engine::Log::Contains("(in 'levels/x') has a field of the wrong type"));
}
