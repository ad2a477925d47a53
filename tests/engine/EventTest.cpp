#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Event.h"

using engine::Event;

namespace {

struct Listener : engine::Trackable {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Event<>* event = nullptr;
    void A() { log->push_back(name + ".A"); }
    void B() { log->push_back(name + ".B"); }
    void AddLate() {
        log->push_back(name + ".AddLate");
        event->Subscribe(this, &Listener::B);
    }
    void RemoveA() {
        log->push_back(name + ".RemoveA");
        event->Unsubscribe(this, &Listener::A);
    }
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
};

// Not a Trackable: its handlers could outlive it, so it cannot subscribe them.
struct Untracked {
    void A() {}
};

template <typename E, typename T>
concept CanSubscribeMember = requires(E& e, T* object) { e.Subscribe(object, &T::A); };

template <typename E>
concept CanRaise = requires(E& e) { e.Raise(1); } || requires(E& e) { e(1); } || requires(E& e) { e.Clear(); };

} // namespace

static_assert(CanSubscribeMember<Event<>, Listener>);
static_assert(!CanSubscribeMember<Event<>, Untracked>);
static_assert(!CanSubscribeMember<Event<int>, Untracked>); // not even ignoring the payload
static_assert(!CanSubscribeMember<engine::Sink<>, Untracked>);
// A sink subscribes; it cannot raise.
static_assert(CanRaise<Event<int>>);
static_assert(!CanRaise<engine::Sink<int>>);

TEST(Event, HandlersRunInSubscriptionOrderAndRemovalTakesTheLastEqual) {
    std::vector<std::string> log;
    Listener x{{}, &log, "x"}, y{{}, &log, "y"};
    Event<> e;
    e.Subscribe(&x, &Listener::A);
    e.Subscribe(&y, &Listener::A);
    e.Subscribe(&x, &Listener::B);
    e.Subscribe(&x, &Listener::A);
    e.Unsubscribe(&x, &Listener::A); // removes the fourth, not the first
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "y.A", "x.B"}));
    log.clear();
    e.Unsubscribe(&y, &Listener::B); // not subscribed: unchanged
    e.Raise();
    EXPECT_EQ(log.size(), 3u);
}

TEST(Event, RaiseWalksTheListAsItWasWhenRaised) {
    std::vector<std::string> log;
    Event<> e;
    Listener x{{}, &log, "x", &e}, y{{}, &log, "y", &e};
    e.Subscribe(&x, &Listener::AddLate);  // adds x.B: not called in this raise
    e.Subscribe(&y, &Listener::RemoveA);  // removes y.A: still called in this raise
    e.Subscribe(&y, &Listener::A);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"x.AddLate", "y.RemoveA", "y.A"}));
    log.clear();
    e.Unsubscribe(&x, &Listener::AddLate);
    e.Unsubscribe(&y, &Listener::RemoveA);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"x.B"}));
}

TEST(Event, HandlerOfADestroyedObjectIsNeverCalled) {
    std::vector<std::string> log;
    Event<int> e;
    auto x = std::make_unique<Listener>();
    x->log = &log;
    x->name = "x";
    e.Subscribe(x.get(), &Listener::OnValue);
    int calls = 0;
    e.Subscribe(*x, [&](int) { ++calls; });
    e.Raise(1);
    x.reset();
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x1"}));
    EXPECT_EQ(calls, 1);
}

TEST(Event, NoHandlersDoesNothingAndIdsRemoveLambdas) {
    Event<int, float> e;
    e.Raise(1, 2.f);
    int sum = 0;
    engine::Trackable owner;
    auto id = e.Subscribe(owner, [&](int a, float) { sum += a; });
    e.Raise(3, 0.f);
    e.Unsubscribe(id);
    e.Raise(5, 0.f);
    EXPECT_EQ(sum, 3);
}

namespace {

struct Base : engine::Trackable {
    std::vector<std::string>* log = nullptr;
    void Hide() { log->push_back("Base.Hide"); }
};
struct Derived : Base {
    void Show() { log->push_back("Derived.Show"); }
};

// Destroys its victim when called: the victim's handler later in the same raise must not run.
struct Killer : engine::Trackable {
    std::unique_ptr<Listener>* victim = nullptr;
    std::vector<std::string>* log = nullptr;
    void Kill(int) {
        log->push_back("kill");
        victim->reset();
    }
};

} // namespace

TEST(Event, MembersInheritedFromABaseSubscribeAndUnsubscribeThroughTheDerivedObject) {
    std::vector<std::string> log;
    Derived d;
    d.log = &log;
    Event<> e;
    e.Subscribe(&d, &Derived::Hide); // a member of Base, named through Derived
    e.Subscribe(&d, &Derived::Show);
    e.Raise();
    e.Unsubscribe(&d, &Derived::Hide);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"Base.Hide", "Derived.Show", "Derived.Show"}));
}

TEST(Event, AnObjectDestroyedDuringARaiseMissesTheRestOfIt) {
    std::vector<std::string> log;
    Event<int> e;
    auto victim = std::make_unique<Listener>();
    victim->log = &log;
    victim->name = "v";
    Listener other;
    other.log = &log;
    other.name = "o";
    Killer killer;
    killer.victim = &victim;
    killer.log = &log;
    int calls = 0;
    e.Subscribe(killer, [&](int) { ++calls; });
    e.Subscribe(&killer, &Killer::Kill);
    e.Subscribe(victim.get(), &Listener::OnValue);
    e.Subscribe(*victim, [&](int) { ++calls; });
    e.Subscribe(&other, &Listener::OnValue);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"kill", "o1"}));
    EXPECT_EQ(calls, 1);
    // The next raise drops the dead handlers and still calls the living ones.
    log.clear();
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"kill", "o2"}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(e.HandlerCount(), 3u);
}

TEST(Event, HandlersStillRunAfterUnrelatedObjectsAreDestroyed) {
    // A table of what happens between two raises; every case leaves all handlers alive.
    const std::vector<std::function<void(Event<int>&)>> between = {
        [](Event<int>&) {},
        [](Event<int>&) { auto gone = std::make_unique<engine::Trackable>(); },
        [](Event<int>& e) {
            engine::Trackable owner;
            e.Subscribe(owner, [](int) {}); // subscribed and destroyed
        },
    };
    for (size_t i = 0; i < between.size(); ++i) {
        Event<int> e;
        int sum = 0;
        engine::Trackable owner, other;
        e.Subscribe(owner, [&](int v) { sum += v; });
        auto id = e.Subscribe(other, [&](int v) { sum += 10 * v; });
        e.Raise(1);
        between[i](e);
        e.Raise(2);
        EXPECT_EQ(sum, 33) << "case " << i;
        e.Unsubscribe(id);
        e.Raise(1);
        EXPECT_EQ(sum, 34) << "case " << i;
    }
}

TEST(Event, LargeCallablesAndPayloadsPassedByReference) {
    Event<const std::string&, std::string> e;
    std::string seen;
    std::array<char, 64> padding{}; // too large to be kept inside the handler
    engine::Trackable owner;
    e.Subscribe(owner, [&, padding](const std::string& a, std::string b) { seen += a + b + padding[0]; });
    std::string first = "a";
    e.Raise(first, "b");
    e.Raise(first, "c");
    EXPECT_EQ(seen, std::string("ab") + '\0' + "ac" + '\0');
}

namespace {

// A handler that, on one value, changes the list or destroys an object; the log
// tells every call apart, so a batched raise must leave exactly the log that
// separate raises leave.
struct Reacting : engine::Trackable {
    Event<int>* event = nullptr;
    std::vector<std::string>* log = nullptr;
    std::unique_ptr<Listener>* victim = nullptr;
    int trigger = -1;
    int action = 0;
    void OnValue(int v) {
        log->push_back("r" + std::to_string(v));
        if (v != trigger) return;
        switch (action) {
        case 1: event->Subscribe(this, &Reacting::Late); break;
        case 2: event->Unsubscribe(this, &Reacting::OnValue); break;
        case 3: victim->reset(); break;
        case 4: event->Clear(); break;
        default: break;
        }
    }
    void Late(int v) { log->push_back("late" + std::to_string(v)); }
};

} // namespace

TEST(Event, RaiseEachLeavesWhatSeparateRaisesLeave) {
    struct Case {
        int action;       // what the reacting handler does at the trigger value
        bool withVictim;  // a second handler whose object may be destroyed
    };
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {3, true}, {4, false}, {0, true}, {1, true}, {2, true}};
    const std::vector<int> values = {0, 1, 2, 3, 4, 5};
    for (const Case& c : cases) {
        std::vector<std::string> logs[2];
        for (int batched = 0; batched < 2; ++batched) {
            auto& log = logs[batched];
            Event<int> e;
            auto victim = std::make_unique<Listener>();
            victim->log = &log;
            victim->name = "v";
            Reacting r;
            r.event = &e;
            r.log = &log;
            r.victim = &victim;
            r.trigger = 2;
            r.action = c.action;
            e.Subscribe(&r, &Reacting::OnValue);
            if (c.withVictim) e.Subscribe(victim.get(), &Listener::OnValue);
            if (batched)
                e.RaiseEach(values.data(), values.size());
            else
                for (int v : values) e.Raise(v);
            // The list is left alike too: a plain raise afterwards calls the same handlers.
            e.Raise(9);
        }
        EXPECT_EQ(logs[1], logs[0]) << "action " << c.action << (c.withVictim ? " with victim" : "");
    }
    // A single handler whose object is destroyed before the batch is never called.
    Event<int> e;
    std::vector<std::string> log;
    auto gone = std::make_unique<Listener>();
    gone->log = &log;
    e.Subscribe(gone.get(), &Listener::OnValue);
    gone.reset();
    e.RaiseEach(values.data(), values.size());
    EXPECT_TRUE(log.empty());
}

TEST(Event, ARunHandlerTakesAWholeRunAloneAndSingleValuesBesideOthers) {
    const std::vector<int> values = {1, 2, 3, 4};
    struct Runs {
        std::vector<std::vector<int>> calls;
    };
    auto subscribeRuns = [](Event<int>& e, const engine::Trackable& owner, Runs& runs) {
        return e.SubscribeRuns(owner, [r = &runs](std::span<const int> run) { r->calls.emplace_back(run.begin(), run.end()); });
    };
    using Calls = std::vector<std::vector<int>>;
    {   // Alone: one call for the run; a plain raise is a run of one.
        Event<int> e;
        engine::Trackable owner;
        Runs runs;
        subscribeRuns(e, owner, runs);
        e.RaiseEach(values.data(), values.size());
        e.Raise(7);
        EXPECT_EQ(runs.calls, (Calls{{1, 2, 3, 4}, {7}}));
    }
    {   // Beside another handler: value by value, in the order separate raises give.
        Event<int> e;
        engine::Trackable owner;
        Runs runs;
        std::vector<std::string> log;
        Listener other{{}, &log, "o"};
        subscribeRuns(e, owner, runs);
        e.Subscribe(&other, &Listener::OnValue);
        e.RaiseEach(values.data(), values.size());
        EXPECT_EQ(runs.calls, (Calls{{1}, {2}, {3}, {4}}));
        EXPECT_EQ(log, (std::vector<std::string>{"o1", "o2", "o3", "o4"}));
    }
    {   // Its owner gone, it is never called; removed by its id, neither.
        Event<int> e;
        Runs runs;
        auto owner = std::make_unique<engine::Trackable>();
        subscribeRuns(e, *owner, runs);
        owner.reset();
        e.RaiseEach(values.data(), values.size());
        engine::Trackable kept;
        e.Unsubscribe(subscribeRuns(e, kept, runs));
        e.Raise(5);
        EXPECT_TRUE(runs.calls.empty());
    }
}

TEST(Event, ASinkSubscribesAndUnsubscribesOnItsEvent) {
    std::vector<std::string> log;
    Event<int> e;
    engine::Sink<int> sink(e);
    auto x = std::make_unique<Listener>();
    x->log = &log;
    x->name = "x";
    sink.Subscribe(x.get(), &Listener::OnValue);
    sink.Subscribe(x.get(), &Listener::A); // ignores the payload
    engine::Trackable owner;
    auto id = sink.Subscribe(owner, [&](int v) { log.push_back("fn" + std::to_string(v)); });
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x1", "x.A", "fn1"}));
    log.clear();
    sink.Unsubscribe(x.get(), &Listener::A);
    sink.Unsubscribe(id);
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x2"}));
    x.reset(); // a handler of a destroyed subscriber is not called through a sink either
    log.clear();
    e.Raise(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(sink.HandlerCount(), 0u);
}
