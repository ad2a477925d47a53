// Fields declared once: reading keeps the declared defaults for absent keys, writing
// gives back what was read, and every key nobody declares, every broken "@path" and
// every value of the wrong type is reported with the file and the key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ConfigStore.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "tests/engine/AssetFolder.h"

namespace {

// Square is 2, so its number differs from its position in the list, which is 1.
enum class Shape { Round = 0, Square = 2 };

// The number, vector, colour and text defaults are non-zero, so a read that reset an absent or
// refused field to zero would show up. The type has no comparison of its own; the tests compare
// two of them through the JSON that Written makes.
struct Tuning {
    int count = 3;
    float width = 1.5f;
    bool on = true;
    std::string title = "default";
    Shape shape = Shape::Round;
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec3 offset{1, 2, 3};
    engine::Color tint{1, 1, 1, 1};
    std::vector<int> steps{1, 2};
    std::shared_ptr<Tuning> next;
    std::shared_ptr<Tuning> spare;
    // One list of names serves both directions: Read passes a visitor over existing JSON, Written
    // one over an empty object. A field left out here would be neither read nor written, and its
    // key would be reported as unknown.
    template <class V>
    void VisitFields(V& v) {
        // Within refuses a width outside 0 to 10: the value 11 in the tests below leaves 1.5 in
        // place and logs a warning.
        v("count", count)("width", width, engine::Within{0, 10})("on", on)("title", title)("shape", shape);
        v("pivot", pivot)("offset", offset)("tint", tint)("steps", steps)("next", next)("spare", spare,
                                                                                      engine::IfReadable{});
    }
};

// Templates give this component as "type": "Target" and its number as "m_value", not by the C++
// member name.
struct Target : engine::Component {
    int value = 0;
    void VisitFields(engine::FieldVisitor& v) override { v("m_value", value); }
};
DRAWFIX_REGISTER_COMPONENT(Target);

// The pointers refer to objects and components of the same instantiated tree and own nothing, so
// they are good only while that tree lives.
struct Pointer : engine::Component {
    Target* target = nullptr;
    Target* own = nullptr;
    engine::SceneObject* anchor = nullptr;
    std::vector<Target*> many;
    void VisitFields(engine::FieldVisitor& v) override {
        // With OrOwn an absent m_own takes the Target on the same object, or stays null if there
        // is none, while a null written in the template means no target.
        v("m_target", target)("m_own", own, engine::OrOwn{})("m_anchor", anchor)("m_many", many);
    }
};
DRAWFIX_REGISTER_COMPONENT(Pointer);

struct Fields : AssetFolderTest {
    // Collects every message above or below Info level. The counts in the tests hold only if the
    // log has nothing left from earlier work.
    static std::vector<std::string> Warnings() {
        std::vector<std::string> out;
        for (const auto& e : engine::Log::Entries())
            if (e.level != engine::LogLevel::Info) out.push_back(e.message);
        return out;
    }
};

// Starts from a default Tuning, so whatever the JSON doesn't set keeps its declared value. The
// store is needed once the JSON holds asset references such as next.
Tuning Read(const engine::Json& j, engine::ConfigStore* store = nullptr) {
    Tuning t;
    engine::FieldVisitor v(j, "Asset 'x.json'", nullptr, store);
    t.VisitFields(v);
    // This has to follow the visit: before it no field has been asked for, so a declared key could
    // not be told from an unknown one.
    v.ReportUnknownKeys();
    return t;
}

engine::Json Written(Tuning& t) {
    engine::Json out = engine::Json::object();
    engine::FieldVisitor v(out);
    t.VisitFields(v);
    return out;
}

} // namespace

TEST_F(Fields, AbsentKeysKeepTheDeclaredDefaultsWithoutAWord) {
    Tuning t = Read(engine::Json::object());
    Tuning fresh;
    // Comparing the JSON covers all fields at once; the two checks after it pin real values, so
    // they don't depend on how Written works.
    EXPECT_EQ(Written(t), Written(fresh));
    EXPECT_EQ(t.title, "default");
    EXPECT_EQ(t.offset.z, 3);
    EXPECT_TRUE(Warnings().empty());
}

// Each value set here differs from its default, so a field lost on the way would come back as the
// default and fail. The steps go from two entries to three, which shows that a read replaces the
// list rather than adding to it.
TEST_F(Fields, WhatIsWrittenReadsBackTheSame) {
    Tuning t;
    t.count = -7;
    t.width = 2.25f;
    t.on = false;
    t.title = "x";
    t.shape = Shape::Square;
    t.pivot = {0.1f, 0.9f};
    t.offset = {4, 5, 6};
    t.tint = {0.25f, 0.5f, 0.75f, 0.5f};
    t.steps = {9, 8, 7};
    engine::Json json = Written(t);
    json.erase("next"); // asset references are read, not written
    json.erase("spare");
    Tuning back = Read(json);
    EXPECT_EQ(Written(back), Written(t));
    EXPECT_EQ(back.shape, Shape::Square);
    EXPECT_TRUE(Warnings().empty());
}

// Each bad value is named with the file and its key, and keeps the default.
TEST_F(Fields, AValueOfTheWrongTypeOrOutOfRangeKeepsItsDefaultAndIsNamed) {
    struct Case {
        const char* json;
        const char* key;
    };
    // The bad offset [1, "a", 2] has two good numbers. If they were stored as they came, z would
    // become 2 instead of staying 3, so the list must be refused as a whole. The 4 given for next
    // is neither a path nor an object.
    for (const Case& c : {Case{R"({"count": "many"})", "count"}, Case{R"({"on": 1})", "on"},
                          Case{R"({"title": 5})", "title"}, Case{R"({"pivot": [1]})", "pivot"},
                          Case{R"({"offset": [1, "a", 2]})", "offset"}, Case{R"({"tint": [1, 1]})", "tint"},
                          Case{R"({"steps": 4})", "steps"}, Case{R"({"width": 11})", "width"},
                          Case{R"({"next": 4})", "next"}}) {
        SCOPED_TRACE(c.json);
        // Clearing in every round makes the count of one warning below belong to this case alone.
        engine::Log::Clear();
        engine::ConfigStore store;
        Tuning t = Read(engine::Json::parse(c.json), &store);
        Tuning fresh;
        EXPECT_EQ(Written(t), Written(fresh));
        auto warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Asset 'x.json'"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(std::string("field '") + c.key + "'"), std::string::npos) << warnings[0];
    }
}

TEST_F(Fields, EveryUnknownKeyOfAConfigIsReportedWithItsFile) {
    Write("config/a.json", R"({"count": 4, "widht": 2, "colour": [1, 0, 0]})");
    engine::ConfigStore store;
    // Here the store builds the visitor and reports the unknown keys itself, naming the file by
    // the path it was asked for.
    auto a = store.Get<Tuning>("config/a.json");
    EXPECT_EQ(a->count, 4);
    EXPECT_EQ(a->width, 1.5f); // the misspelt key sets nothing
    auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(engine::Log::Contains("Asset 'config/a.json': field 'widht'"));
    EXPECT_TRUE(engine::Log::Contains("Asset 'config/a.json': field 'colour'"));
}

TEST_F(Fields, AssetReferencesReadPathsAndInlineObjectsAndCheckTheirKeys) {
    // One path starts with a slash and the other doesn't. The pointer comparison below shows that
    // "/config/b.json" and "config/b.json" lead to the same shared object.
    Write("config/a.json", R"({"next": "/config/b.json", "spare": "config/gone.json"})");
    Write("config/b.json", R"({"count": 8, "next": {"title": "inner", "bogus": 1}})");
    engine::ConfigStore store;
    auto a = store.Get<Tuning>("config/a.json");
    ASSERT_NE(a->next, nullptr);
    EXPECT_EQ(a->next, store.Get<Tuning>("config/b.json")); // shared, by path
    EXPECT_EQ(a->next->count, 8);
    ASSERT_NE(a->next->next, nullptr);
    EXPECT_EQ(a->next->next->title, "inner");
    EXPECT_EQ(a->spare, nullptr); // unreadable: left empty
    EXPECT_TRUE(engine::Log::Contains("config/gone.json"));
    // An inline object has no file of its own, so its messages name the file around it and the
    // field that holds it.
    EXPECT_TRUE(engine::Log::Contains("Asset 'config/b.json', field 'next': field 'bogus'"));
}

TEST_F(Fields, TemplateReferencesResolveAndABrokenOneIsNamed) {
    engine::Engine engine;
    // The tree is Root with a Pointer, A below it with a Target, and B below A with a Pointer.
    // Root's references are good except for two entries of m_many; both of B's are broken, one by
    // a missing object and one by the missing "@".
    auto t = engine::Template::FromJson(engine::Json::parse(R"({
        "name": "Root",
        "components": [ {"type": "Pointer", "m_target": "@A", "m_anchor": "@A/B",
                         "m_many": ["@A", "@Missing", "@A/B"], "m_speling": 1} ],
        "children": [ {"name": "A", "components": [ {"type": "Target", "m_value": 5} ],
                       "children": [ {"name": "B", "components": [ {"type": "Pointer", "m_target": "@A/Nope",
                                                                     "m_anchor": "A"} ]} ]} ] })"),
                                        "prefabs", "prefabs/root.json");
    auto* root = t->Instantiate(engine.ActiveScene());
    auto* a = root->Find("A");
    auto* b = root->Find("A/B");
    ASSERT_TRUE(a && b);
    auto* p = root->GetComponent<Pointer>();
    EXPECT_EQ(p->target, a->GetComponent<Target>());
    EXPECT_EQ(p->target->value, 5);
    EXPECT_EQ(p->anchor, b);
    EXPECT_EQ(p->own, nullptr); // absent, and the root has no Target
    // Broken entries are dropped, not kept as null: of three references only the one to A's Target
    // remains, since "@Missing" names nothing and B has no Target.
    EXPECT_EQ(p->many, std::vector<Target*>{a->GetComponent<Target>()});
    auto* q = b->GetComponent<Pointer>();
    EXPECT_EQ(q->target, nullptr);
    EXPECT_EQ(q->anchor, nullptr);
    const std::string file = "template 'prefabs/root.json'";
    EXPECT_TRUE(engine::Log::Contains(file + ", object 'Root', component 'Pointer': field 'm_many' names '@Missing'"));
    EXPECT_TRUE(engine::Log::Contains(file + ", object 'Root', component 'Pointer': field 'm_many' names object 'B', which has no"));
    EXPECT_TRUE(engine::Log::Contains(file + ", object 'Root', component 'Pointer': field 'm_speling' is not a field"));
    EXPECT_TRUE(engine::Log::Contains(file + ", object 'B', component 'Pointer': field 'm_target' names '@A/Nope'"));
    EXPECT_TRUE(engine::Log::Contains(file + ", object 'B', component 'Pointer': field 'm_anchor' is not a reference"));
    // The five are two for m_many, one for m_speling and two for B. The absent m_own on Root and B
    // adds none.
    EXPECT_EQ(Warnings().size(), 5u);

    // Written back, the references are the same paths below the root.
    engine::Json out = engine::Json::object();
    // The context ties the visitor to the root, from which it works out the paths. A component is
    // written as the path of its object, so A's Target becomes "@A".
    engine::TemplateContext ctx(*root, nullptr, "prefabs");
    engine::FieldVisitor w(out, &ctx);
    p->VisitFields(w);
    EXPECT_EQ(out["m_target"], "@A");
    EXPECT_EQ(out["m_anchor"], "@A/B");
    EXPECT_EQ(out["m_many"], engine::Json::parse(R"(["@A"])"));
}

TEST_F(Fields, AnAbsentOwnReferenceMeansTheComponentOnTheObjectItself) {
    engine::Engine engine;
    auto t = engine::Template::FromJson(engine::Json::parse(R"({
        "components": [ {"type": "Target"}, {"type": "Pointer"} ],
        "children": [ {"name": "C", "components": [ {"type": "Target"}, {"type": "Pointer", "m_own": null} ]} ] })"),
                                        "prefabs");
    auto* root = t->Instantiate(engine.ActiveScene());
    // Root and C both carry a Target, so the different results come from the key alone: absent on
    // Root, null on C.
    EXPECT_EQ(root->GetComponent<Pointer>()->own, root->GetComponent<Target>());
    EXPECT_EQ(root->Find("C")->GetComponent<Pointer>()->own, nullptr); // null: none, on purpose
    EXPECT_TRUE(Warnings().empty());
}
