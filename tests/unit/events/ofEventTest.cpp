/*
 * Checks the order in which an event calls its listeners, what counts as the same registration,
 * and what happens when listeners change during a notification. Listeners append their names to
 * one shared list, which the fixture empties before it notifies its own event, so each comparison
 * shows a single notification. One further listener registers on a core event during static
 * initialisation and is notified from a test.
 */
#include "ofEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

struct Listener {
    std::string name;
    void onInt(int&) { calls.push_back(name); }
    void other(int&) { calls.push_back(name + ".other"); }
};

// Registers itself on a core event from a global constructor, before main() runs.
struct EarlyListener {
    // Globals in different source files are constructed in no fixed order, so ofEvents() has to be
    // usable whenever this constructor happens to run.
    EarlyListener() { ofAddListener(ofEvents().messageReceived, this, &EarlyListener::onMessage, 200); }
    void onMessage(ofMessage& m) { received = m.message; }
    std::string received;
};
EarlyListener earlyListener;

class EventOrder : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    std::vector<std::string> fire() {
        calls.clear();
        int value = 0;
        ofNotifyEvent(event, value);
        return calls;
    }
    ofEvent<int> event;
};

TEST_F(EventOrder, LowerPrioritiesFirstAndEqualPrioritiesInRegistrationOrder) {
    Listener a{"a"}, b{"b"}, c{"c"}, d{"d"};
    ofAddListener(event, &a, &Listener::onInt, 200);
    ofAddListener(event, &b, &Listener::onInt, 100);
    ofAddListener(event, &c, &Listener::onInt, 200);
    ofAddListener(event, &d, &Listener::onInt, 0);
    EXPECT_EQ(fire(), (std::vector<std::string>{"d", "b", "a", "c"}));
}

TEST_F(EventOrder, RegisteringTwiceKeepsOneEntryAndMovesItBehindItsEquals) {
    Listener a{"a"}, b{"b"};
    ofAddListener(event, &a, &Listener::onInt, 100);
    ofAddListener(event, &b, &Listener::onInt, 100);
    ofAddListener(event, &a, &Listener::onInt, 100);
    EXPECT_EQ(fire(), (std::vector<std::string>{"b", "a"}));

    // Another method or another priority is another registration.
    ofAddListener(event, &a, &Listener::other, 100);
    ofAddListener(event, &a, &Listener::onInt, 300);
    // Priority 100 holds b, a and then a.other, the latest registered; the second entry for a, at
    // 300, comes last.
    EXPECT_EQ(fire(), (std::vector<std::string>{"b", "a", "a.other", "a"}));

    // Removal needs the same object, method and priority.
    ofRemoveListener(event, &a, &Listener::onInt, 999);
    ofRemoveListener(event, &b, &Listener::other, 100);
    // Neither removal above matched an entry: one differs in priority, the other in method. All
    // four remain.
    EXPECT_EQ(event.size(), 4u);
    ofRemoveListener(event, &a, &Listener::onInt, 100);
    EXPECT_EQ(fire(), (std::vector<std::string>{"b", "a.other", "a"}));
}

// Changes made by a listener during a notification apply from the next notification on.
struct Reentrant {
    ofEvent<int>* event = nullptr;
    Listener* victim = nullptr;
    Listener* newcomer = nullptr;
    void onInt(int&) {
        calls.push_back("reentrant");
        // In the second notification victim is already gone and newcomer already registered, so
        // this removal finds nothing and the add below must not produce a second entry.
        ofRemoveListener(*event, victim, &Listener::onInt, 100);
        ofAddListener(*event, newcomer, &Listener::onInt, 50);
    }
};

TEST_F(EventOrder, ListenersChangedDuringANotificationTakeEffectNextTime) {
    Listener victim{"victim"}, newcomer{"newcomer"};
    Reentrant r{&event, &victim, &newcomer};
    ofAddListener(event, &r, &Reentrant::onInt, 10);
    ofAddListener(event, &victim, &Listener::onInt, 100);
    // victim still runs although it was removed before its turn, and newcomer, at priority 50, is
    // not called yet.
    EXPECT_EQ(fire(), (std::vector<std::string>{"reentrant", "victim"}));
    EXPECT_EQ(fire(), (std::vector<std::string>{"reentrant", "newcomer"}));
}

TEST(EventRegistry, WorksForListenersRegisteredBeforeMain) {
    ofMessage message{"hello"};
    ofEvents().messageReceived.notify(message);
    EXPECT_EQ(earlyListener.received, "hello");
}

}  // namespace
