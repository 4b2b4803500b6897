// ofEvent<T>: a list of listeners (an object and one of its methods taking T&) ordered by
// priority, lower numbers first; equal priorities run in the order they were added.
//
// Registering an identical listener again (same object, method and priority) replaces the
// earlier entry, so it still runs once. A notification copies the list under the lock and calls
// the copy without holding it: listeners added or removed while a notification runs take effect
// from the next notification, and a listener may safely (un)register listeners on the same event.
//
// The lock is a plain std::mutex (constant-initialised), so events that live in function-local
// statics can be used from the constructors of global objects, before main().
//
// Poco's PriorityEvent was not used: its remove() disables the delegate in copies that are being
// notified (so a removal takes effect in the middle of a notification), and its add and remove
// are two separate critical sections.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

// Priorities used by the toolkit: the application's listeners sit in the middle.
enum ofEventOrder {
    OF_EVENT_ORDER_BEFORE_APP = 0,
    OF_EVENT_ORDER_APP = 100,
    OF_EVENT_ORDER_AFTER_APP = 200
};

template <class T>
class ofEvent {
public:
    ofEvent() = default;
    // Copying an event does not copy its listeners (they registered on the original).
    ofEvent(const ofEvent&) {}
    ofEvent& operator=(const ofEvent&) { return *this; }

    template <class Listener>
    void add(Listener* object, void (Listener::*method)(T&), int priority) {
        auto entry = std::make_shared<MethodDelegate<Listener>>(object, method, priority);
        std::lock_guard<std::mutex> lock(mutex);
        eraseEqual(*entry);
        auto it = delegates.begin();
        while (it != delegates.end() && (*it)->priority <= priority) {
            ++it;
        }
        delegates.insert(it, std::move(entry));
    }

    template <class Listener>
    void remove(Listener* object, void (Listener::*method)(T&), int priority) {
        MethodDelegate<Listener> probe(object, method, priority);
        std::lock_guard<std::mutex> lock(mutex);
        eraseEqual(probe);
    }

    void notify(T& args) {
        std::vector<std::shared_ptr<Delegate>> copy;
        {
            std::lock_guard<std::mutex> lock(mutex);
            copy = delegates;
        }
        for (auto& delegate : copy) {
            delegate->call(args);
        }
    }

    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex);
        return delegates.size();
    }

private:
    struct Delegate {
        explicit Delegate(int p) : priority(p) {}
        virtual ~Delegate() = default;
        virtual void call(T& args) = 0;
        virtual bool equals(const Delegate& other) const = 0;
        int priority;
    };

    template <class Listener>
    struct MethodDelegate final : Delegate {
        MethodDelegate(Listener* o, void (Listener::*m)(T&), int p) : Delegate(p), object(o), method(m) {}
        void call(T& args) override { (object->*method)(args); }
        bool equals(const Delegate& other) const override {
            auto same = dynamic_cast<const MethodDelegate*>(&other);
            return same && same->object == object && same->method == method &&
                   same->priority == this->priority;
        }
        Listener* object;
        void (Listener::*method)(T&);
    };

    void eraseEqual(const Delegate& probe) {
        for (auto it = delegates.begin(); it != delegates.end(); ++it) {
            if (probe.equals(**it)) {
                delegates.erase(it);
                return;
            }
        }
    }

    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Delegate>> delegates;
};

// The object may be of a class derived from the method's class (an ofApp registering
// ofBaseApp's methods); it is identified by its address as that base.
template <class T, class Object, class Listener>
void ofAddListener(ofEvent<T>& event, Object* listener, void (Listener::*method)(T&),
                   int priority = OF_EVENT_ORDER_AFTER_APP) {
    event.add(static_cast<Listener*>(listener), method, priority);
}

template <class T, class Object, class Listener>
void ofRemoveListener(ofEvent<T>& event, Object* listener, void (Listener::*method)(T&),
                      int priority = OF_EVENT_ORDER_AFTER_APP) {
    event.remove(static_cast<Listener*>(listener), method, priority);
}

template <class T>
void ofNotifyEvent(ofEvent<T>& event, T& args) {
    event.notify(args);
}
