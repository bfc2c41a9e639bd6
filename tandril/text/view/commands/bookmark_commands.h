#pragma once
// The text commands over a named region set of the view, the bookmarks
// unless "name" names another set: "toggle_bookmark", "next_bookmark",
// "prev_bookmark", "clear_bookmarks", "select_all_bookmarks" and
// "select_bookmark".

#include <cstdint>
#include <string>

#include "core/substring.h"
#include "tandril/text/view/bookmarks.h"
#include "tandril/text/view/commands/text_command.h"

// The set the arguments name: "name", "bookmarks" when absent.
substring bookmark_set_name(value const& args);

// A command that runs `operation` on the set "name" and takes nothing else.
template <char const* command_name, void (*operation)(TextBufferView&, substring)>
class bookmark_set_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return command_name; }
    void run_text(SP<TextBufferView> const& view, value const& args) override {
        operation(*view, bookmark_set_name(args));
    }
};

inline constexpr char next_bookmark_name[] = "next_bookmark";
inline constexpr char prev_bookmark_name[] = "prev_bookmark";
inline constexpr char clear_bookmarks_name[] = "clear_bookmarks";
inline constexpr char select_all_bookmarks_name[] = "select_all_bookmarks";

using next_bookmark_command = bookmark_set_command<next_bookmark_name, next_bookmark>;
using prev_bookmark_command = bookmark_set_command<prev_bookmark_name, prev_bookmark>;
using clear_bookmarks_command = bookmark_set_command<clear_bookmarks_name, clear_bookmarks>;
using select_all_bookmarks_command = bookmark_set_command<select_all_bookmarks_name, select_all_bookmarks>;

// "toggle_line" (true): a mark on the same lines counts as equal.
class toggle_bookmark_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "toggle_bookmark"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "index" (required) picks one mark of the set. A menu of entries for
// indices 0, 1, 2 ... shows "(No Bookmarks)" once when the set is empty
// and one entry per mark otherwise.
class select_bookmark_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "select_bookmark"; }
    using text_command::caption;
    using text_command::is_enabled;
    using text_command::is_visible;
    std::string caption(value const& args) override;
    bool is_enabled(value const& args) override;
    bool is_visible(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
