// Mnemonic captions and the visibility of menu items and separators.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/menu_visibility.h"
#include "platform/mnemonic_caption.h"
#include "tests/core/recording_log_listener.h"

namespace {

TEST(mnemonic_caption, marks_the_mnemonic_and_doubles_literal_markers) {
    struct {
        char const* caption;
        char const* mnemonic;
        char const* form;
    } const cases[] = {
        {"File", "F", "_File"},
        {"Save As", "A", "Save _As"},
        {"Find_Next", "N", "Find___Next"},
        {"a_b", nullptr, "a__b"},
        {"Close", "x", "Close"},
        {"Reopen", "e", "R_eopen"},
        {"Go to", "to", "Go _to"},
        {"", "x", ""},
        {"Cut", "", "Cut"},
        // Case counts.
        {"file", "F", "file"},
    };
    for (auto const& c : cases) {
        string_buffer out;
        EXPECT_EQ(px_mnemonic_caption(c.caption, c.mnemonic, '_', &out).str(), c.form) << c.caption;
    }
}

TEST(mnemonic_caption, a_missing_mnemonic_is_logged) {
    recording_log_listener listener;
    scoped_log_listener scope(&listener);
    string_buffer out;
    px_mnemonic_caption("Close", "x", '_', &out);
    px_mnemonic_caption("", "x", '_', &out);
    px_mnemonic_caption("File", "F", '_', &out);
    EXPECT_EQ(listener.texts(), std::vector<std::string>{"warning: mnemonic x not found in menu caption Close"});
}

// Items written as a string: "-" a separator, "v" a visible item, "h" a
// hidden one, "|" starts the next menu one level deeper, "^" one level up.
std::vector<menu_visibility_item> menu_from(std::string const& layout) {
    static int menus[16];
    std::vector<menu_visibility_item> items;
    int depth = 0;
    int menu = 0;
    for (char c : layout) {
        if (c == '|' || c == '^') {
            depth += c == '|' ? 1 : -1;
            ++menu;
            continue;
        }
        items.push_back({&menus[menu], depth, c == '-', c == 'v'});
    }
    return items;
}

std::string shown_as_text(std::string const& layout) {
    std::vector<bool> const shown = plan_menu_visibility(menu_from(layout));
    std::string out;
    for (bool s : shown) out += s ? '1' : '0';
    return out;
}

TEST(menu_visibility, hides_leading_trailing_and_doubled_separators) {
    struct {
        char const* layout;
        char const* shown;
    } const cases[] = {
        {"v-v", "111"},
        {"-vv", "011"},      // leading
        {"vv-", "110"},      // trailing
        {"v--v", "1101"},    // doubled
        {"v-h-v", "11001"},  // a hidden item between counts as nothing
        {"v-h", "100"},      // trailing after a hidden item
        {"hv", "01"},
        // A separator left open at the end of a submenu goes when the next
        // menu is no deeper than it; one before a deeper menu (behind a
        // submenu's own entry, which has no record) stays.
        {"v|v-^v", "1101"},
        {"v-|v^v", "1111"},
        {"", ""},
    };
    for (auto const& c : cases) EXPECT_EQ(shown_as_text(c.layout), c.shown) << c.layout;
}

}  // namespace
