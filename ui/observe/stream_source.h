#pragma once
// Value streams and their listeners. A source keeps the listeners
// subscribed to it (not owned) and tells each of every change; a listener
// learns when it is subscribed to or unsubscribed from a source. Main
// thread.

#include <cstdint>
#include <utility>
#include <vector>

class stream_source_base;

class stream_listener {
public:
    virtual ~stream_listener() = default;
    virtual void on_changed() = 0;
    virtual void on_subscribed(stream_source_base*) {}
    virtual void on_unsubscribed(stream_source_base*) {}
};

// A list of listeners (not owned) that a batch of changes gathers, so
// that each is told once when the batch is complete.
class stream_listener_list {
public:
    void add(stream_listener* listener) { listeners.push_back(listener); }
    // Appends every listener of the other list not yet here, keeping order.
    void add_missing(stream_listener_list const& other);
    // Tells every listener in order, then empties the list.
    void notify_and_clear();
    // The same, and gives the storage back.
    void notify_and_free();
    void remove(stream_listener* listener);

    std::vector<stream_listener*> const& items() const { return listeners; }

private:
    std::vector<stream_listener*> listeners;
};

class stream_source_base {
public:
    stream_source_base() = default;
    stream_source_base(stream_source_base const&) = delete;
    stream_source_base& operator=(stream_source_base const&) = delete;
    // Every listener still subscribed learns that the source is gone, in
    // subscription order; the removal hook is not called.
    virtual ~stream_source_base();

    // A listener subscribes once; again does nothing.
    void subscribe(stream_listener* listener);
    // Nothing for a listener that is not subscribed.
    void unsubscribe(stream_listener* listener);
    stream_listener_list const& listeners() const { return subscribers; }

protected:
    // Tells every subscriber in order. One that unsubscribes (or ends)
    // meanwhile is not told after that; one that subscribes meanwhile hears
    // the next notice.
    void notify_listeners();
    virtual void on_listener_added(stream_listener*) {}
    virtual void on_listener_removed(stream_listener*) {}

private:
    stream_listener_list subscribers;
    // Beside each subscriber, when it subscribed; a listener at a reused
    // address is then told apart from the one that ended there.
    std::vector<uint64_t> subscribed_at;
    uint64_t next_subscription = 0;
};

template <class T>
class stream_source : public stream_source_base {
public:
    virtual T current() const = 0;
};

// A value that tells its listeners when it changes.
template <class T>
class observable : public stream_source<T> {
public:
    explicit observable(T initial = T()) : stored(initial) {}

    T current() const override { return stored; }
    // Notifies when the value changed, or always when forced.
    void set(T v, bool force) {
        bool const changed = !(v == stored);
        stored = v;
        if (changed || force) this->notify_listeners();
    }
    // Stores without telling anyone; true when the value changed. A
    // change_batch tells the listeners afterwards.
    bool store(T v) {
        bool const changed = !(v == stored);
        stored = std::move(v);
        return changed;
    }
    void notify() { this->notify_listeners(); }

private:
    T stored;
};
