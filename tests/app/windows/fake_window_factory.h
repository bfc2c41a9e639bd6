#pragma once
// A window factory for headless window lists: fake native windows holding
// the root control, with what each was asked for written down; it can be
// told to refuse, and its windows to report their closing.

#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces/window.h"
#include "tests/support/toolkit/fake_window.h"

namespace window_list_test {

// Remembers its handler and how often it was shown; with `reports_close`
// a close tells the handler the window is gone, once, as a native one does.
class handled_window final : public fake_window {
public:
    explicit handled_window(bool const* reports_close) : reports_close(reports_close) {}
    void set_handler(window_handler* h) override { handler = h; }
    void show(bool on) override { shows += on ? 1 : 0; }
    void close() override {
        if (closed) return;
        closed = true;
        if (*reports_close && handler) handler->closed(this);
    }
    window_handler* handler = nullptr;
    int shows = 0;
    bool closed = false;

private:
    bool const* reports_close;
};

class fake_window_factory : public window_factory {
public:
    window* create_window(window* parent, char const* title, unsigned flags, control* root, double width,
                          double height) override {
        asked.push_back(std::string(title) + " " + std::to_string(flags) + " " +
                        std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)) +
                        (parent ? " child" : ""));
        if (refuse) return nullptr;
        made.push_back(std::make_unique<handled_window>(&reports_close));
        made.back()->attach_root(root);
        return made.back().get();
    }
    std::vector<std::string> asked;
    std::vector<std::unique_ptr<handled_window>> made;
    bool refuse = false;
    bool reports_close = false;
};

}  // namespace window_list_test
