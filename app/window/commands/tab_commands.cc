// The commands that close, select and focus tabs, step between views and
// groups, move sheets to another group and change the layout. Tab strips,
// their menus and keys run them with a group and a tab index.

#include <algorithm>

#include "app/window/commands/window_command.h"
#include "app/window/commands/window_command_host.h"
#include "app/window/commands/window_commands.h"
#include "app/window/edit_window.h"
#include "app/window/sheets/sheet_list_group.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "ui/commands/command.h"

namespace {

// A group index as given (-1 the active group); null when out of range.
sheet_list::group* group_named(edit_window* w, int64_t g) {
    if (g < 0) g = w->active_group();
    return g < w->group_count() ? w->sheet_list()->group_at(int32_t(g)) : nullptr;
}

// "group" and "index" both given as integers, "group" 0 or more.
bool group_and_index(value const& args, int64_t* g, int64_t* i) {
    return given_int_argument(args, "group", g) && given_int_argument(args, "index", i) && *g >= 0;
}

// False when "event" holds the primary modifier: selected tabs stay open.
bool include_selected(value const& args) {
    value const* event = nullptr;
    value const* keys = nullptr;
    return !(args.find_member("event", &event) && event->kind() == vkOBJECT &&
             event->find_member("modifier_keys", &keys) && keys->kind() == vkOBJECT &&
             keys->find_member("primary", &keys));
}

// Whether some tab after `index` cannot close without a prompt.
bool prompts_after(sheet_list::group const& g, int64_t index) {
    for (int64_t i = std::max<int64_t>(index + 1, 0); i < g.tab_count(); ++i) {
        if (!g.tab(i)->can_close_without_prompt()) return true;
    }
    return false;
}

class close_by_indices_command final : public window_command {
public:
    using window_command::window_command;
    void run(value const& args) override {
        value const* indices = nullptr;
        if (!args.find_member("indices", &indices) || indices->kind() != vkARRAY) return;
        std::vector<SP<sheet>> chosen;
        for (value const& pair : indices->as_array()) {
            if (pair.kind() != vkARRAY || pair.as_array().size() != 2 || pair.as_array()[0].kind() != vkINT ||
                pair.as_array()[1].kind() != vkINT) {
                return;
            }
            int64_t const g = pair.as_array()[0].as_int();
            int64_t const t = pair.as_array()[1].as_int();
            if (g < 0 || g >= window->group_count()) continue;
            if (sheet* s = window->sheet_list()->sheet_at(int32_t(g), t)) chosen.emplace_back(s);
        }
        if (!chosen.empty()) window->close_sheets_then(chosen, {});
    }
};

// A close a tab strip runs on a group and tab: offered (shown, or for
// "close_unmodified" enabled) when "group" (0 or more) and "index" are given
// and `offered` holds of them; run when "group", and "index" where it needs
// one, are integers (-1: the active group, the focused tab).
struct tab_close {
    char const* name;
    bool (*offered)(sheet_list::group const& g, int64_t index);
    bool offer_is_enabled;
    bool needs_index;
    void (*close)(edit_window& w, int g, int i, bool include_selected);
};

tab_close const tab_closes[] = {
    {"close_by_index", nullptr, false, true, [](edit_window& w, int g, int i, bool) { w.close_by_index(g, i); }},
    {"close_selected",
     [](sheet_list::group const& g, int64_t i) { return g.is_selected(i) && g.selection_size() >= 2; }, false,
     false, [](edit_window& w, int g, int, bool) { w.close_selected(g); }},
    {"close_unselected",
     [](sheet_list::group const& g, int64_t) {
         return g.selection_size() >= 2 && int64_t(g.selection_size()) < g.tab_count();
     },
     false, false, [](edit_window& w, int g, int, bool) { w.close_unselected(g); }},
    {"close_to_right_by_index", [](sheet_list::group const& g, int64_t i) { return i < g.tab_count() - 1; }, false,
     true, [](edit_window& w, int g, int i, bool all) { w.close_to_right(g, i, all); }},
    {"close_unmodified_to_right_by_index",
     [](sheet_list::group const& g, int64_t i) { return i < g.tab_count() - 1 && prompts_after(g, i); }, false,
     true, [](edit_window& w, int g, int i, bool all) { w.close_unmodified_to_right(g, i, all); }},
    {"close_others_by_index",
     [](sheet_list::group const& g, int64_t i) {
         return g.tab_count() >= 2 && g.selection_size() == 1 && g.is_selected(i);
     },
     false, true, [](edit_window& w, int g, int i, bool) { w.close_others(g, i); }},
    {"close_unmodified",
     [](sheet_list::group const& g, int64_t) {
         return std::any_of(g.tabs().begin(), g.tabs().end(),
                            [](SP<sheet> const& s) { return s->can_close_without_prompt(); });
     },
     true, false, [](edit_window& w, int g, int, bool all) { w.close_unmodified(g, all); }},
    {"close_deleted_files", nullptr, false, false, [](edit_window& w, int g, int, bool) { w.close_deleted_files(g); }},
};

class tab_close_command final : public window_command {
public:
    tab_close_command(tab_close const& c, edit_window* w) : window_command(c.name, w), close_(c) {}
    bool is_visible(value const& args) override {
        return close_.offer_is_enabled ? window_command::is_visible(args) : offered(args);
    }
    bool is_enabled(value const& args) override { return !close_.offer_is_enabled || offered(args); }
    void run(value const& args) override {
        int64_t g = 0, i = 0;
        if (!given_int_argument(args, "group", &g)) return;
        if (close_.needs_index && !given_int_argument(args, "index", &i)) return;
        close_.close(*window, int(g), int(i), include_selected(args));
    }

private:
    bool offered(value const& args) {
        if (!close_.offered) return true;
        int64_t g = 0, i = 0;
        if (!group_and_index(args, &g, &i)) return false;
        sheet_list::group* group = group_named(window, g);
        return group && close_.offered(*group, i);
    }

    tab_close const& close_;
};

// The selection operations of the active group and what enables each:
// bits of selection_around_focus (around) or selection_can_grow (grow).
struct selection_step {
    char const* name;
    void (edit_window::*operation)();
    bool grow;
    int bits;
};

selection_step const selection_steps[] = {
    {"unselect_others", &edit_window::unselect_others, false, 0x101},
    {"unselect_to_left", &edit_window::unselect_to_left, false, 0x1},
    {"unselect_to_right", &edit_window::unselect_to_right, false, 0x100},
    {"unselect_current", &edit_window::unselect_current, false, 0x101},
    {"select_to_left", &edit_window::select_to_left, true, 0x1},
    {"select_to_right", &edit_window::select_to_right, true, 0x100},
    {"focus_to_left", &edit_window::focus_to_left, false, 0x1},
    {"focus_to_right", &edit_window::focus_to_right, false, 0x100},
};

class selection_step_command final : public window_command {
public:
    selection_step_command(selection_step const& step, edit_window* w) : window_command(step.name, w), step_(step) {}
    bool is_enabled(value const&) override {
        int const state = step_.grow ? window->selection_can_grow() : window->selection_around_focus();
        return (state & step_.bits) != 0;
    }
    void run(value const&) override { (window->*step_.operation)(); }

private:
    selection_step const& step_;
};

// The index-th selected tab of the active group, counting selected tabs only.
class focus_by_index_command final : public window_command {
public:
    using window_command::window_command;
    bool is_visible(value const& args) override { return target(args) >= 0; }
    bool is_enabled(value const& args) override {
        int64_t const t = target(args);
        sheet_list::group* g = group_named(window, -1);
        int64_t focused = -1;
        return t >= 0 && g && !(g->focus_index(false, &focused) && focused == t);
    }
    void run(value const& args) override {
        int64_t const t = target(args);
        if (t >= 0) group_named(window, -1)->set_focus(t, true);
    }

private:
    int64_t target(value const& args) const {
        int64_t n = 0;
        sheet_list::group* g = group_named(window, -1);
        if (!g || !given_int_argument(args, "index", &n) || g->selection_size() < 2 || n < 0 ||
            n >= int64_t(g->selection_size())) {
            return -1;
        }
        int64_t seen = 0;
        for (int64_t i = 0; i < g->tab_count(); ++i) {
            if (g->is_selected(i) && seen++ == n) return i;
        }
        return -1;
    }
};

class select_by_index_command final : public window_command {
public:
    using window_command::window_command;
    std::string caption(value const& args) override {
        int64_t i = 0;
        sheet* s = given_int_argument(args, "index", &i) ? window->sheet_at_index(int(i)) : nullptr;
        return s ? s->name().str() : window_command::caption(args);
    }
    bool is_visible(value const& args) override {
        int64_t i = 0;
        return given_int_argument(args, "index", &i) && window->sheet_at_index(int(i));
    }
    void run(value const& args) override {
        int64_t i = 0;
        if (given_int_argument(args, "index", &i)) window->select_by_index(int(i));
    }
};

// These hold the window's sheet list rather than the window.
class sheet_list_command : public command {
public:
    sheet_list_command(char const* name, ::sheet_list* sheets) : name_(name), sheets(sheets) {}
    char const* name() const override { return name_; }
    using command::run;

private:
    char const* name_;

protected:
    ::sheet_list* sheets;
};

class select_last_tab_command final : public sheet_list_command {
public:
    using sheet_list_command::sheet_list_command;
    void run(value const&) override {
        sheet_list::group* g = sheets->group_at(sheets->active_group());
        if (g && g->tab_count() > 0) g->select(g->tab_count() - 1, false, select_focus | select_reveal);
    }
};

class adjacent_view_command final : public sheet_list_command {
public:
    adjacent_view_command(char const* name, ::sheet_list* sheets, int delta)
        : sheet_list_command(name, sheets), delta_(delta) {}
    void run(value const& args) override {
        sheet_list::group* g = sheets->group_at(sheets->active_group());
        if (!g) return;
        uint32_t flags = select_focus | select_reveal;
        if (bool_argument(args, "extend", false)) flags |= select_extend;
        if (!bool_argument(args, "update_stack", false)) flags |= select_keep_stack;
        g->select_adjacent(delta_, flags);
    }

private:
    int delta_;
};

class view_in_stack_command final : public sheet_list_command {
public:
    view_in_stack_command(char const* name, ::sheet_list* sheets, int steps)
        : sheet_list_command(name, sheets), steps_(steps) {}
    void run(value const&) override { sheets->cycle_stack(steps_); }

private:
    int steps_;
};

// Shown unless "group" (-1 by default) lies past the layout's groups;
// runs only for a group of the layout.
class group_command : public window_command {
public:
    using window_command::window_command;
    bool is_visible(value const& args) override { return int_argument(args, "group", -1) < window->group_count(); }
    void run(value const& args) override {
        int64_t const g = int_argument(args, "group", -1);
        if (g >= 0 && g < window->group_count()) run_on(int(g), args);
    }

protected:
    virtual void run_on(int group, value const& args) = 0;
};

class focus_group_command final : public group_command {
public:
    using group_command::group_command;

protected:
    void run_on(int g, value const&) override { window->focus_group_at(g); }
};

class move_to_group_command final : public group_command {
public:
    using group_command::group_command;

protected:
    void run_on(int g, value const& args) override {
        if (bool_argument(args, "only_last_focused", false)) {
            window->move_active_sheet_to_group(g);
        } else {
            window->move_selected_sheets_to_group(g);
        }
    }
};

class set_layout_command final : public window_command {
public:
    using window_command::window_command;
    bool is_enabled(value const&) override { return window->command_host() != nullptr; }
    void run(value const& args) override {
        if (window_command_host* host = window->command_host()) host->set_layout(args, true);
    }
};

}  // namespace

command* make_tab_command(substring name, edit_window* w) {
    auto const is = [name](char const* n) { return name == substring(n); };
    if (is("close_by_indices")) return new close_by_indices_command("close_by_indices", w);
    for (tab_close const& c : tab_closes) {
        if (is(c.name)) return new tab_close_command(c, w);
    }
    for (selection_step const& step : selection_steps) {
        if (is(step.name)) return new selection_step_command(step, w);
    }
    if (is("focus_by_index")) return new focus_by_index_command("focus_by_index", w);
    if (is("select_by_index")) return new select_by_index_command("select_by_index", w);
    if (is("select_last_tab")) return new select_last_tab_command("select_last_tab", w->sheet_list());
    if (is("next_view")) return new adjacent_view_command("next_view", w->sheet_list(), 1);
    if (is("prev_view")) return new adjacent_view_command("prev_view", w->sheet_list(), -1);
    if (is("next_view_in_stack")) return new view_in_stack_command("next_view_in_stack", w->sheet_list(), 1);
    if (is("prev_view_in_stack")) return new view_in_stack_command("prev_view_in_stack", w->sheet_list(), -1);
    if (is("focus_group")) return new focus_group_command("focus_group", w);
    if (is("move_to_group")) return new move_to_group_command("move_to_group", w);
    if (is("set_layout")) return new set_layout_command("set_layout", w);
    return nullptr;
}
