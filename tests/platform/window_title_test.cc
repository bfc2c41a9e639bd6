/*
 * Checks the window title built from the document's text, the application's name and the mark
 * bits.
 */
#include "platform/window_title.h"

#include <gtest/gtest.h>

#include "platform/native_window.h"

namespace {

// Null and empty text both drop the " - " along with the text. Several marks share one pair of
// brackets, parted by " / ", with safe mode before sudo.
TEST(window_title, text_application_name_and_marks) {
    struct {
        char const* text;
        unsigned marks;
        char const* title;
    } const cases[] = {
        {"Doc", 0, "Doc - Corvane Text"},
        {"", 0, "Corvane Text"},
        {nullptr, 0, "Corvane Text"},
        {"Doc", px_title_safe_mode | px_title_sudo, "Doc - Corvane Text (SAFE MODE / SUDO)"},
        {"Doc", px_title_sudo, "Doc - Corvane Text (SUDO)"},
        {"", px_title_safe_mode, "Corvane Text (SAFE MODE)"},
        // Other bits are no marks.
        {"Doc", 0x1 | 0x40, "Doc - Corvane Text"},
    };
    for (auto const& c : cases) EXPECT_EQ(window_title_text(c.text, "Corvane Text", c.marks), c.title);
}

}  // namespace
