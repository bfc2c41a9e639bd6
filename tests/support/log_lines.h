#pragma once
// Collects the log lines written while it lives.

#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"

namespace test_support {

struct log_lines : log_listener {
    log_lines() { register_log_listener(this); }
    ~log_lines() override { deregister_log_listener(this); }
    void log(log_location const&, char const* text, unsigned long len) override {
        std::lock_guard<std::mutex> hold(lock);
        lines.emplace_back(text, len);
    }
    // Whether this very line was written.
    bool has(std::string const& line) {
        std::lock_guard<std::mutex> hold(lock);
        for (auto const& l : lines)
            if (l == line) return true;
        return false;
    }
    // The lines that contain the text.
    std::vector<std::string> containing(std::string const& text) {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> found;
        for (auto const& line : lines) {
            if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    std::mutex lock;
    std::vector<std::string> lines;
};

}  // namespace test_support
