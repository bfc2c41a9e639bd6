#pragma once
// Named notifications: handlers registered under a name receive every value
// posted under it, on the main thread. Posting works from any thread; the
// handlers are kept and called on the main thread alone.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/main_thread_queue.h"
#include "core/value.h"

class named_notifications {
public:
    using handler = function<void(value const&)>;

    static named_notifications& instance() {
        static named_notifications* const shared = new named_notifications;
        return *shared;
    }

    // Main thread. `owner` identifies the handler for remove_handlers.
    void add_handler(std::string const& name, void const* owner, handler&& callback) {
        handlers[name].push_back(std::make_shared<entry>(owner, std::move(callback)));
    }
    void remove_handlers(void const* owner) {
        for (auto& [name, list] : handlers) {
            std::erase_if(list, [&](std::shared_ptr<entry> const& e) {
                if (e->owner != owner) return false;
                e->removed = true;
                return true;
            });
        }
    }

    // Any thread; the handlers run later, on the main thread.

    void post(std::string name, value argument) {
        px_run_on_main_thread(
            [this, name = std::make_unique<std::string>(std::move(name)),
             argument = std::make_unique<value>(std::move(argument))]() mutable { deliver(*name, *argument); },
            0);
    }

private:
    struct entry {
        entry(void const* owner, handler&& callback) : owner(owner), callback(std::move(callback)) {}
        void const* owner;
        handler callback;
        bool removed = false;
    };

    // Handlers may add or remove handlers while they run: those added wait
    // for the next value, those removed are not called.
    void deliver(std::string const& name, value const& argument) {
        auto found = handlers.find(name);
        if (found == handlers.end()) return;
        std::vector<std::shared_ptr<entry>> const list = found->second;
        for (auto const& e : list) {
            if (!e->removed) e->callback(argument);
        }
    }

    std::map<std::string, std::vector<std::shared_ptr<entry>>> handlers;
};

inline void post_notification(std::string name, value argument) {
    named_notifications::instance().post(std::move(name), std::move(argument));
}
