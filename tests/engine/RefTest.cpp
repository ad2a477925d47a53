/*
 * Checks that a Ref reads as null once its target is gone, whether that target is a scene object,
 * a component or a bare Trackable value. Scene objects go at the end of a frame, so the first test
 * must step the engine, while the Counter tests end the lifetime directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

#include "engine/Engine.h"
#include "engine/Ref.h"

namespace {

struct Marker : engine::Component {};

struct Plain {
    int value = 0;
};

struct Counter : engine::Trackable {
    int value = 0;
};

} // namespace

// A Ref points only at what can tell it has gone.
static_assert(!std::is_constructible_v<engine::Ref<Plain>, Plain*>);
static_assert(std::is_constructible_v<engine::Ref<Counter>, Counter*>);

TEST(Ref, ObjectAndComponentRefsReadAsNullOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
    engine::Engine engine;
    auto& object = engine.ActiveScene().CreateObject("picture");
    auto& marker = object.AddComponent<Marker>();
    engine::Ref<engine::SceneObject> toObject = &object;
    engine::Ref<Marker> toComponent = &marker;
    // Taken while the object lives, so the loop below shows that copies go null too, not just the
    // first Ref.
    auto copy = toObject;
    object.Destroy();
    // Destruction waits for the end of the frame: until then the object is there.
    EXPECT_EQ(toObject.Get(), &object);
    EXPECT_EQ(toComponent.Get(), &marker);
    engine.StepVirtual();
    for (const auto* ref : {&toObject, &copy}) {
        EXPECT_EQ(ref->Get(), nullptr);
        EXPECT_FALSE(*ref);
        EXPECT_EQ(ref->operator->(), nullptr);
    }
    EXPECT_EQ(toComponent.Get(), nullptr);
}

TEST(Ref, ANewObjectAtTheAddressOfADestroyedOneIsNotTakenForIt) {
    std::optional<Counter> slot;
    slot.emplace();
    Counter* first = &*slot;
    engine::Ref<Counter> ref = first;
    EXPECT_TRUE(ref.Is(first));
    slot.reset();
    slot.emplace(); // the same storage, so the same address
    // If the address differed, the null check below would not prove that address reuse is told
    // apart.
    ASSERT_EQ(&*slot, first);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref.Is(&*slot));
    ref = &*slot;
    EXPECT_TRUE(ref.Is(&*slot));
}

TEST(Ref, EmptyRefsReadAsNull) {
    Counter alive;
    engine::Ref<Counter> none, literal = nullptr, fromNull = static_cast<Counter*>(nullptr), reset = &alive;
    reset.Reset();
    for (const auto* ref : {&none, &literal, &fromNull, &reset}) {
        EXPECT_EQ(ref->Get(), nullptr);
        EXPECT_FALSE(*ref);
        // Is(nullptr) is false even for an empty Ref, so it cannot serve as an emptiness test.
        EXPECT_FALSE(ref->Is(nullptr));
        EXPECT_FALSE(ref->Is(&alive));
    }
}
