/*
 * Connects the commands of a table to its data source. Each command reads named arguments from a
 * value object and asks the data source to move the selection or show a menu. The table supplies
 * what depends on the view: the row height, the visible area, the scroller and whether a move is
 * possible at present.
 */
#include "ui/rows/table_commands.h"

#include <algorithm>
#include <cmath>

#include "ui/commands/command.h"
#include "ui/commands/event_arguments.h"
#include "ui/rows/table_control.h"

namespace {

enum class move_kind { none, lines, pages, sideways };

move_kind kind_of(substring by) {
    if (by == "lines") return move_kind::lines;
    if (by == "pages") return move_kind::pages;
    if (by == "characters" || by == "subwords" || by == "subword_ends") return move_kind::sideways;
    // An unknown unit gives none, which leaves the move disabled and makes running it do nothing.
    return move_kind::none;
}

class table_command : public command {
public:
    explicit table_command(table_control* table) : table(table) {}

protected:
    table_control* table;
};

class move_command : public table_command {
public:
    using table_command::table_command;
    char const* name() const override { return "move"; }
    using command::is_enabled;
    using command::run;

    bool is_enabled(value const& args) override {
        substring by;
        bool forward = false;
        if (!args.get_member(substring("by"), &by) || !args.get_member(substring("forward"), &forward)) return false;
        switch (kind_of(by)) {
        case move_kind::lines: return table->can_move_lines(forward);
        case move_kind::pages: return table->can_move_pages(forward);
        case move_kind::sideways: return table->can_move_sideways(forward);
        case move_kind::none: return false;
        }
        return false;
    }

    void run(value const& args) override {
        substring by;
        bool forward = false, extend = false;
        if (!args.get_member(substring("by"), &by) || !args.get_member(substring("forward"), &forward)) return;
        // Unlike the two arguments above, this one is optional and stays false when missing; only
        // line moves use it.
        args.get_member(substring("extend"), &extend);
        table_data_source* source = table->source();
        switch (kind_of(by)) {
        case move_kind::lines: source->move_selection(forward ? 1 : -1, extend, true); break;
        case move_kind::pages: move_pages(forward); break;
        case move_kind::sideways: {
            // Both subword units count as the same sideways step here.
            bool const by_subwords = by != "characters";
            if (forward) {
                source->move_right(by_subwords);
            } else {
                source->move_left(by_subwords);
            }
            break;
        }
        case move_kind::none: break;
        }
    }

private:
    // A page is the whole rows that fit the view; nothing before the row
    // height is known.
    void move_pages(bool forward) {
        double const h = table->row_height();
        // Written this way round, the test also stops a height that is not a number before the
        // division.
        if (!(h > 0)) return;
        rect const v = table->visible_rect();
        // A view 250 high with rows of 20 gives 12 rows, and the scroll below is then 240.
        int const n = static_cast<int>(std::trunc((v.y1 - v.y0) / h));
        // The data source is told not to reveal the row, because the scroller is moved by the same
        // number of rows right after.
        table->source()->move_selection(forward ? n : -n, false, false);
        if (scroller* s = table->scroll_container()) s->scroll_by({0, (forward ? n : -n) * h}, true, true);
    }
};

class move_to_command : public table_command {
public:
    using table_command::table_command;
    char const* name() const override { return "move_to"; }
    using command::run;

    void run(value const& args) override {
        substring to;
        // A call without an argument object is accepted and does nothing.
        if (args.kind() != vkOBJECT || !args.get_member(substring("to"), &to)) return;
        // A list has no columns to go to, so the line words act like the file words: each goes to
        // the first or the last row.
        if (to == "bol" || to == "hardbol" || to == "bof") {
            table->source()->select_first();
        } else if (to == "eol" || to == "hardeol" || to == "eof") {
            table->source()->select_last();
        }
    }
};

class context_menu_command : public table_command {
public:
    using table_command::table_command;
    char const* name() const override { return "context_menu"; }
    using command::is_enabled;
    using command::run;

    bool is_enabled(value const& args) override { return menu_row(args) != -1; }

    void run(value const& args) override {
        int const row = menu_row(args);
        if (row == -1) return;
        double x = -1, y = -1;
        if (value const* event = event_of(args)) {
            event_position(*event, &x, &y);
        } else {
            // From the keyboard: under the row's left end, kept within view.
            rect const shown = table->visible_rect_in_window();
            rect const whole = table->rect_in_window();
            // The max keeps the upper bound from falling below the lower one when nothing is
            // visible, which std::clamp requires.
            x = std::clamp(whole.x0, shown.x0, std::max(shown.x0, shown.x1));
            // This is the row's bottom edge: with the table at 100 and rows of 20, row 3 gives 180
            // before clamping.
            y = std::clamp(whole.y0 + table->row_height() * (row + 1), shown.y0, std::max(shown.y0, shown.y1));
        }
        table->source()->show_context_menu(row, x, y);
    }

private:
    static value const* event_of(value const& args) {
        value const* event = nullptr;
        if (args.kind() != vkOBJECT || !args.find_member(substring("event"), &event)) return nullptr;
        return event->kind() == vkOBJECT ? event : nullptr;
    }

    // The row under the event's pointer, else the model's own choice.
    int menu_row(value const& args) {
        int row = -1;
        if (value const* event = event_of(args)) {
            double x = -1, y = -1;
            event_position(*event, &x, &y);
            // A y still at -1 counts as no position, and row stays -1. row_at measures from the
            // table's top, so the window position is made relative first.
            if (y != -1) row = table->row_at(y - table->rect_in_window().y0);
        }
        // The data source has the last word even when a row was hit, and its -1 disables the
        // command.
        return table->source()->context_menu_row(row);
    }
};

}  // namespace

void add_table_commands(table_control* table, std::vector<command*>* out) {
    // The commands are made with new and handed over as plain pointers; nothing here keeps hold of
    // them.
    out->push_back(new move_command(table));
    out->push_back(new move_to_command(table));
    out->push_back(new context_menu_command(table));
}
