#pragma once
// A clipboard kept in the process, installed for the lifetime of the object.
// It keeps what was written per kind, as the desktop's does, and answers a
// read on a later turn of the main queue, never inside the request; the find
// buffer takes nothing and refuses reads.

#include <string>
#include <utility>

#include "core/main_thread_queue.h"
#include "platform/clipboard.h"
#include "tests/core/run_queue_until.h"

namespace test_support {

class test_clipboard_backend : public clipboard_backend {
public:
    struct written {
        std::string text;
        std::string mime_type;
    };

    test_clipboard_backend() { install_clipboard_backend(this); }
    ~test_clipboard_backend() override {
        answer_pending();
        install_clipboard_backend(nullptr);
    }
    test_clipboard_backend(test_clipboard_backend const&) = delete;
    test_clipboard_backend& operator=(test_clipboard_backend const&) = delete;

    void set_text(px_clipboard_kind kind, substring text, substring mime_type, substring extra_key,
                  substring extra_data) override {
        if (kind == px_find_buffer) return;
        kinds[kind] = {text.str(), mime_type.str()};
        extra = {};
        if (kind == px_clipboard && !extra_data.empty()) extra = {text.str(), extra_key.str(), extra_data.str()};
    }

    bool request_text(px_clipboard_kind kind, substring extra_key, clipboard_text_callback&& done) override {
        if (kind == px_find_buffer) return false;
        std::string const text = kinds[kind].text;
        bool const matches = kind == px_clipboard && !extra.key.empty() && extra_key.str() == extra.key &&
                             text == extra.text;
        ++pending;
        px_run_on_main_thread(
            [this, text, data = matches ? extra.data : std::string(), done = std::move(done)]() mutable {
                --pending;
                std::move(done)(text, data);
            },
            0);
        return true;
    }

    // What another program put there: plain text, no extra record.
    void set_foreign_text(px_clipboard_kind kind, std::string text) {
        kinds[kind] = {std::move(text), {}};
        extra = {};
    }

    written const& last(px_clipboard_kind kind) const { return kinds[kind]; }
    std::string const& extra_data() const { return extra.data; }

    // Runs the main queue until every read was answered; false when one is
    // still waiting after the queue's patience ran out.
    bool answer_pending() {
        return run_until(&px_main_work_queue(), [this] { return pending == 0; });
    }

private:
    struct extra_record {
        std::string text;
        std::string key;
        std::string data;
    };

    written kinds[2];
    extra_record extra;
    int pending = 0;
};

}  // namespace test_support
