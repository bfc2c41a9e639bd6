#pragma once
// A window factory for headless window lists: fake native windows holding
// the root control, with what each was asked for written down; it can be
// told to refuse.

#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces/window.h"
#include "tests/support/toolkit/fake_window.h"

namespace window_list_test {

class fake_window_factory : public window_factory {
public:
    window* create_window(window* parent, char const* title, unsigned flags, control* root, double width,
                          double height) override {
        asked.push_back(std::string(title) + " " + std::to_string(flags) + " " +
                        std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)) +
                        (parent ? " child" : ""));
        if (refuse) return nullptr;
        made.push_back(std::make_unique<fake_window>());
        made.back()->attach_root(root);
        return made.back().get();
    }
    std::vector<std::string> asked;
    std::vector<std::unique_ptr<fake_window>> made;
    bool refuse = false;
};

}  // namespace window_list_test
