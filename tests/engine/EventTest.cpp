#include <gtest/gtest.h>

#include <memory>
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

} // namespace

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
    auto id = e.Subscribe([&](int a, float) { sum += a; });
    e.Raise(3, 0.f);
    e.Unsubscribe(id);
    e.Raise(5, 0.f);
    EXPECT_EQ(sum, 3);
}
