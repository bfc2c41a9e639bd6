#pragma once
// A log listener for tests that keeps a copy of everything it receives, from
// any thread, and a scope that registers a listener with the process log.

#include <string>
#include <vector>

#include "core/log.h"
#include "core/mutex.h"
#include "core/thread.h"

struct logged_text {
    std::string function;
    std::string file;
    int line = 0;
    bool partial = false;
    std::string text;
    bool on_main_thread = false;
};

class recording_log_listener : public log_listener {
public:
    void log(log_location const& where, char const* text, unsigned long len) override {
        lock_guard guard(&lock);
        received.push_back(
            logged_text{where.function, where.file, where.line, where.partial, std::string(text, len), is_main_thread()});
    }

    std::vector<logged_text> lines() {
        lock_guard guard(&lock);
        return received;
    }

    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto const& line : lines()) out.push_back(line.text);
        return out;
    }

private:
    mutex lock;
    std::vector<logged_text> received;
};

class scoped_log_listener {
public:
    explicit scoped_log_listener(log_listener* listener) : listener(listener) { register_log_listener(listener); }
    ~scoped_log_listener() { deregister_log_listener(listener); }
    scoped_log_listener(scoped_log_listener const&) = delete;
    scoped_log_listener& operator=(scoped_log_listener const&) = delete;

private:
    log_listener* listener;
};
