/*
 * Turns the arguments of the move and scroll commands into calls to the movement functions. For
 * "move", the "by" name is looked up in a table that gives a unit and, for class moves, a mask of
 * point classes; both is_enabled and run_text start from that lookup, and an unknown name is
 * refused by both. A move by lines may be taken by the auto-complete list before it reaches the
 * caret.
 */
#include "tandril/text/view/commands/movement_commands.h"

#include <optional>

#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/caret_movement.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/page_movement.h"
#include "tandril/text/view/point_classes.h"

namespace {

// The word and subword names all map to classes and differ only in their mask; stops builds its
// mask from the arguments instead.
enum class move_unit { characters, stops, classes, line_boundaries, lines, whole_lines, pages };

struct unit_name {
    char const* name;
    move_unit unit;
    uint32_t mask;  // for move_unit::classes
};

// "wordends" and "word_ends", like "wordboundaries" and "word_boundaries", are two spellings of
// one entry, so a change to one must be made to the other.
unit_name const unit_names[] = {
    {"characters", move_unit::characters, 0},
    {"stops", move_unit::stops, 0},
    {"words", move_unit::classes, word_classes},
    {"wordends", move_unit::classes, word_end_classes},
    {"word_ends", move_unit::classes, word_end_classes},
    {"wordboundaries", move_unit::classes, word_boundary_classes},
    {"word_boundaries", move_unit::classes, word_boundary_classes},
    {"subwords", move_unit::classes, sub_word_classes},
    {"subword_ends", move_unit::classes, sub_word_end_classes},
    {"subword_boundaries", move_unit::classes, sub_word_boundary_classes},
    {"line_boundaries", move_unit::line_boundaries, 0},
    {"lines", move_unit::lines, 0},
    {"wholelines", move_unit::whole_lines, 0},
    {"pages", move_unit::pages, 0},
};

std::optional<unit_name> unit_named(substring by) {
    for (unit_name const& entry : unit_names)
        if (by == entry.name) return entry;
    return std::nullopt;
}

// The point classes "stops" names, in bit order.
char const* const stop_names[] = {"word_begin",     "word_end",   "punct_begin", "punct_end", "sub_word_begin",
                                  "sub_word_end",   "line_begin", "line_end",    "empty_line"};

void move_by_stops(TextBufferView& view, value const& args, bool forward, bool extend) {
    uint32_t mask = 0;
    // A name's index is its bit, so the order of stop_names must follow that of the point classes.
    // "word_begin" (bit 0) and "line_end" (bit 7) together give 1 + 128 = 129.
    for (uint32_t bit = 0; bit < std::size(stop_names); ++bit)
        if (bool_argument(args, stop_names[bit], false)) mask |= 1u << bit;
    substring separators, sub_separators;
    // "separators" wins: "word_separators" is read only when the first is absent.
    bool const has_separators =
        args.get_member("separators", &separators) || args.get_member("word_separators", &separators);
    bool const has_sub_separators = args.get_member("sub_word_separators", &sub_separators);
    // One kind of separators is enough to take the longer path; the other is then passed on empty.
    if (!has_separators && !has_sub_separators) {
        move_by_classes(view, forward, extend, mask);
        return;
    }
    std::u32string const words = convert_utf8_to_utf32(separators);
    std::u32string const sub_words = convert_utf8_to_utf32(sub_separators);
    move_by_classes_with(view, forward, extend, mask, words, sub_words);
}

// A vertical move while the auto-complete list is shown moves its highlight;
// true when that took the move.
bool works_auto_complete_list(text_control_interface& control, TextBufferView const& view, bool forward) {
    // While the list is hidden, the move is left to the caret.
    if (!control.auto_complete_shown()) return false;
    bool const at_end = forward ? control.auto_complete_at_last() : control.auto_complete_at_first();
    // With cycling off, a forward move from the first of three entries highlights the second, but
    // one from the third leaves the highlight alone and falls through to the last test. With
    // cycling on, the highlight call is made at the ends too.
    if (bool_view_setting(view, "auto_complete_cycle", false) || !at_end) {
        if (forward) {
            control.auto_complete_highlight_next();
        } else {
            control.auto_complete_highlight_previous();
        }
        return true;
    }
    // At the end of a list the user has been moving through, the move stops
    // there rather than leaving the list.
    return control.auto_complete_highlight_moved();
}

}  // namespace

bool move_command::is_enabled(value const& args) {
    substring by;
    bool forward;
    // "forward" has no default: its variable is unset until get_member succeeds, so neither value
    // may be used before this test.
    if (!args.get_member("by", &by) || !args.get_member("forward", &forward)) return false;
    std::optional<unit_name> const unit = unit_named(by);
    if (!unit) return false;
    SP<TextBufferView> const& view = control.current_view();
    // Outside an input field a known unit is enabled without asking whether the caret could move,
    // even when there is no view.
    if (!view || !is_widget(*view)) return true;
    switch (unit->unit) {
        case move_unit::lines:
            // A shown list enables the move in both directions, since the key may work the list.
            // Otherwise the field must be multi-line and the move must change something, so a
            // single-line field lets the key go on.
            return control.auto_complete_shown() ||
                   (lines_move_changes(*view, forward, false,
                                       bool_view_setting(*view, "move_to_limit_on_up_down", false)) &&
                    control.is_multi_line());
        case move_unit::characters:
            return can_move_by_characters(*view, forward);
        default:
            return true;
    }
}

void move_command::run_text(SP<TextBufferView> const& view, value const& args) {
    substring by;
    bool forward;
    if (!args.get_member("by", &by) || !args.get_member("forward", &forward)) return;
    std::optional<unit_name> const unit = unit_named(by);
    if (!unit) return;
    bool const extend = bool_argument(args, "extend", false);
    switch (unit->unit) {
        case move_unit::characters:
            move_by_characters(*view, forward, extend);
            break;
        case move_unit::stops:
            move_by_stops(*view, args, forward, extend);
            break;
        case move_unit::classes:
            move_by_classes(*view, forward, extend, unit->mask);
            break;
        case move_unit::line_boundaries:
            move_by_line_boundaries(*view, forward, extend);
            break;
        case move_unit::lines:
            // The argument has to be tested first, because works_auto_complete_list does not just
            // ask: it can move the highlight.
            if (!bool_argument(args, "ignore_auto_complete", false) &&
                works_auto_complete_list(control, *view, forward))
                break;
            // is_enabled passes the same setting to lines_move_changes; the two must agree, or an
            // input field would be asked about a different move from the one made here.
            move_by_lines(*view, forward, extend, bool_view_setting(*view, "move_to_limit_on_up_down", false));
            break;
        case move_unit::whole_lines:
            // "extend" has no effect on this unit.
            move_by_whole_lines(*view, forward);
            break;
        case move_unit::pages:
            move_by_pages(*view, forward, extend);
            break;
    }
}

void move_to_command::run_text(SP<TextBufferView> const& view, value const& args) {
    substring to;
    // An unknown "to" matches no branch below and does nothing.
    if (args.kind() != vkOBJECT || !args.get_member("to", &to)) return;
    bool const extend = bool_argument(args, "extend", false);
    if (to == "bol") {
        move_to_line_begin(*view, extend);
    } else if (to == "hardbol") {
        move_to_hard_line_begin(*view, extend);
    } else if (to == "eol") {
        move_to_line_end(*view, extend);
    } else if (to == "hardeol") {
        move_to_hard_line_end(*view, extend);
    } else if (to == "bof") {
        move_to_text_begin(*view, extend);
    } else if (to == "eof") {
        move_to_text_end(*view, extend);
    } else if (to == "brackets") {
        move_to_bracket(*view, extend, bool_argument(args, "force_outer", false));
    }
}

void scroll_lines_command::run_text(SP<TextBufferView> const& view, value const& args) {
    if (args.kind() != vkOBJECT) return;
    scroll_by_lines(*view, false, true, float_argument(args, "amount", 0), 0);
}
