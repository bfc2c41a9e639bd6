// The multi-step input over a scripted model: a command with a list step
// and a text step shows a chip per chosen value and runs once with both;
// Backspace in an empty input goes back one step; a preset value skips its
// step unless the step was reached by going back; a refused value keeps
// the step; an empty list is passed with null; the preview follows the
// selection and hides when empty; the command list remembers its choice;
// rows with extras are laid out at the list's width.

#include "app/quick_panel/multi_step_input_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/extras_row_control.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "html/control/html_control.h"
#include "platform/interfaces/key_codes.h"
#include "tests/app/quick_panel/filter_window_parts.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/test_theme.h"
#include "ui/filter/filter_label_control.h"

namespace {

using namespace filter_window_testing;
using lines = std::vector<std::string>;

// Joins the values as they are written in JSON, so a string keeps its quotes and a number has
// none: the path of entry 0 and "green" reads [0,"green"], and a null reads null.
std::string text_of(input_path const& path) {
    std::string out;
    for (value const& v : path) {
        string_buffer b;
        write_value(v, &b);
        out += (out.empty() ? "" : ",") + b.str();
    }
    return "[" + out + "]";
}

// Entry 0 asks for a colour from a list, then a text; entry 1 has a step
// with a preset value, then a text; entry 2 asks nothing; entry 3 has a
// list step without items, then a text.
struct scripted_model : multi_step_input_data_source {
    // The path holds one value for each step answered, the first being the index of the command.
    // Entry 0 goes from [0], the colours, to [0,"green"], the text step, to [0,"green","hello"],
    // where nothing_to_ask means the command can run.
    populate_result populate(input_path const& path, input_step* out, memory_arena* arena) override {
        // Answers list_step even when it is given no items, which is how entry 3 gets a list step
        // with nothing to choose.
        auto list = [&](std::vector<char const*> items) {
            for (char const* item : items) out->items.push_back(make_filter_entry(substring(item), arena, true));
            return list_step;
        };
        if (path.empty()) return list({first_command, "Beta Command", "Gamma", "Delta"});
        int const command = static_cast<int>(path[0].as_int());
        // Decided before the path's length is looked at, so [2] is already complete.
        if (command == 2) return nothing_to_ask;
        if (path.size() == 1 && command == 0) {
            out->placeholder = "colour";
            return list({"red", "green", "blue"});
        }
        if (path.size() == 1 && command == 3) return list({});
        // Entry 1 alone gets here: 0 and 3 have returned above, and 2 before them.
        if (path.size() == 1) return list({"auto", "manual"});
        if (path.size() == 2) {
            out->placeholder = "text";
            return text_step;
        }
        return nothing_to_ask;
    }
    // The only integers in a path are command indexes, so a command's chip is its plain name.
    // Later values are wrapped in markup characters on purpose, to show that a chip escapes them:
    // "green" becomes <green>& and must not turn into a tag.
    std::string describe_value(value const& chosen, substring display_text) override {
        if (chosen.kind() == vkINT) return display_text.str();
        return "<" + display_text.str() + ">&";
    }
    // The row counts in the order populate gave the items, not in the filtered list: with "gre"
    // typed one row is shown, and it is still row 1, "green". The two arrays must therefore keep
    // the order of populate's lists. Entry 3 has no rows, so the modes serve entry 1 alone.
    value row_value(input_path const& path, int row) override {
        if (path.empty()) return value::make_int(row);
        static char const* const colours[] = {"red", "green", "blue"};
        static char const* const modes[] = {"auto", "manual"};
        return value(path[0].as_int() == 0 ? colours[row] : modes[row]);
    }
    // Each call is logged, but only a colour chosen under entry 0 has something to show. The empty
    // result for other paths is what hides the preview.
    input_preview preview(input_path const& path) override {
        log.push_back("preview " + text_of(path));
        if (path.size() == 2 && path[0].as_int() == 0 && path[1].kind() == vkSTRING)
            return {"<b>" + path[1].as_string() + "</b>", false};
        return {};
    }
    // The one text refused is "bad"; every other value passes, the list choices included.
    bool validate(input_path const& path, substring text) override {
        log.push_back("validate " + text_of(path));
        return text != "bad";
    }
    void cancel(input_path const& path) override { log.push_back("cancel " + text_of(path)); }
    void confirm(input_path const& path, substring) override { log.push_back("confirm " + text_of(path)); }
    void run(substring filter_text, input_path const& path) override {
        log.push_back("run " + filter_text.str() + " " + text_of(path));
    }
    // Without extras_rows the result is empty and the model supplies no row control, so the other
    // tests do not depend on the layout of rows with extras.
    SP<control> create_row_control(input_path const&, filter_source const& source, unsigned flags, int,
                                   filter_entry const& entry, quick_panel_row_extras const* details,
                                   uint64_t detail_lines, bool show_kind) override {
        if (!extras_rows) return {};
        return make_extras_row_control(source, flags, entry, details, detail_lines, show_kind, nullptr);
    }
    // A null value means no preset. Only the path [1] has one, and it must be a value that the
    // step could have given, here the first of the modes.
    value preset_value(input_path const& path) override {
        if (path.size() == 1 && path[0].as_int() == 1) return value("auto");
        return value();
    }
    lines log;
    char const* first_command = "Alpha Command";
    // Rows of their own, as the palette's rows with extras are.
    bool extras_rows = false;
};

struct input_rig {
    // An initial value is acted on while the control is constructed, so the model's log may hold a
    // run before the test's first key. A test that passes its own kept state can hand it from one
    // rig to the next.
    explicit input_rig(value const& initial = value(), filter_state* kept = nullptr,
                       std::shared_ptr<scripted_model> made = nullptr) {
        model = made ? std::move(made) : std::make_shared<scripted_model>();
        native.attach_root(SP<control>(new control).get());
        control_ = SP<multi_step_input_control>(new multi_step_input_control(
            model,
            [this] {
                // Each call makes a new input, and the earlier ones stay in the vector until the
                // rig goes. Holding them by pointer keeps their addresses fixed as the vector
                // grows.
                inputs.push_back(std::make_unique<input_parts>());
                return inputs.back()->control;
            },
            kept ? kept : &state, initial, false));
        native.root->add_child(control_.get());
        if (control_->input()) control_->input()->focus(nullptr);
    }

    // Looked up afresh on each use, because the control may have asked for another input since the
    // last step.
    TextBuffer& buffer() { return *control_->input()->current_view()->buffer; }
    // Adds to the end of what is there: "blu" followed by "zzz" leaves "bluzzz" in the input.
    void type(std::u32string const& text) { buffer().insert(buffer().size(), text, true, true); }
    // Hands the key to the control alone. The result tells whether the control took it; a key it
    // leaves is not passed on to the input, so the text does not change.
    bool key(int32_t code) {
        control_->input()->focus(nullptr);
        input_event e;
        e.kind = input_event_kind::key;
        e.data.key.pressed = 1;
        e.data.key.key = code;
        return control_->pre_handle_input(e);
    }
    // Rows are positions in the filtered list and are mapped to entries before their text is read.
    // A text step has no list and gives no rows.
    lines rows() const {
        lines out;
        value_filter_source* list = control_->list();
        for (int row = 0; list && row < list->row_count(); ++row)
            out.push_back(list->entry_display_text(list->entry_of_row(row)).str());
        return out;
    }
    // The log mixes previews, validations, cancels and confirms with the runs; taking only the
    // runs lets a test check that a command ran exactly once.
    lines runs() const {
        lines out;
        for (std::string const& line : model->log)
            if (line.rfind("run ", 0) == 0) out.push_back(line);
        return out;
    }

    fake_window native;
    filter_state state;
    std::vector<std::unique_ptr<input_parts>> inputs;
    std::shared_ptr<scripted_model> model;
    SP<multi_step_input_control> control_;
};

// The input measures its text, so the fonts are the pinned ones.
struct multi_step_input_control_threads : ::testing::Test {
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(multi_step_input_control_threads, a_list_then_a_text_shows_chips_and_runs_once_with_both_values) {
    input_rig rig;
    EXPECT_EQ(rig.rows(), (lines{"Alpha Command", "Beta Command", "Gamma", "Delta"}));
    rig.type(U"alp");
    EXPECT_EQ(rig.rows(), lines{"Alpha Command"});
    ASSERT_TRUE(rig.key(key_codes::enter));

    EXPECT_EQ(text_of(rig.control_->path()), "[0]");
    EXPECT_EQ(rig.rows(), (lines{"red", "green", "blue"}));
    EXPECT_EQ(rig.control_->chip_html(), lines{"<body id=command-palette-command>Alpha Command</body>"});
    EXPECT_EQ(rig.buffer().size(), 0) << "the chips are phantoms, not text";

    rig.type(U"gre");
    ASSERT_TRUE(rig.key(key_codes::keypad_enter));
    EXPECT_EQ(text_of(rig.control_->path()), "[0,\"green\"]");
    // Later chips have their own id, and their text is shown literally.
    EXPECT_EQ(rig.control_->chip_html(), (lines{"<body id=command-palette-command>Alpha Command</body>",
                                                "<body id=command-palette-input>&lt;green&gt;&amp;</body>"}));
    EXPECT_EQ(rig.control_->list(), nullptr) << "a text step has no list";
    EXPECT_TRUE(rig.runs().empty());

    rig.type(U"hello");
    ASSERT_TRUE(rig.key(key_codes::enter));
    // The filter text passed on is "alp", typed at the command list, not what was typed in the
    // later steps. After the run the control is back at the first step, with no path and no chips.
    EXPECT_EQ(rig.runs(), lines{"run alp [0,\"green\",\"hello\"]"});
    EXPECT_TRUE(rig.control_->path().empty());
    EXPECT_TRUE(rig.control_->chip_html().empty());
}

TEST_F(multi_step_input_control_threads, backspace_in_an_empty_input_goes_back_one_step) {
    input_rig rig;
    // At the command list there is nothing to go back to.
    EXPECT_TRUE(rig.key(key_codes::backspace));
    EXPECT_TRUE(rig.control_->path().empty());
    EXPECT_EQ(rig.rows().size(), 4u);

    ASSERT_TRUE(rig.key(key_codes::enter));
    ASSERT_EQ(text_of(rig.control_->path()), "[0]");
    rig.type(U"b");
    EXPECT_FALSE(rig.key(key_codes::backspace)) << "with text the key is the input's";
    EXPECT_EQ(text_of(rig.control_->path()), "[0]");

    // The refused Backspace deleted nothing, so the "b" is removed by hand to reach the empty
    // input that the next press needs.
    SelectionRegion all(0, rig.buffer().size());
    rig.buffer().erase(all);
    // Cleared so that the first line afterwards is the first thing that going back makes the model
    // do.
    rig.model->log.clear();
    EXPECT_TRUE(rig.key(key_codes::backspace));
    EXPECT_TRUE(rig.control_->path().empty());
    EXPECT_TRUE(rig.control_->chip_html().empty());
    EXPECT_EQ(rig.rows().size(), 4u);
    // The value previewed in the step left (the first row again, now the
    // input is empty) is cancelled.
    ASSERT_FALSE(rig.model->log.empty());
    EXPECT_EQ(rig.model->log.front(), "cancel [0,\"red\"]");
    EXPECT_TRUE(rig.runs().empty());
}

TEST_F(multi_step_input_control_threads, a_preset_value_skips_its_step_unless_reached_by_going_back) {
    input_rig rig;
    rig.type(U"beta");
    ASSERT_TRUE(rig.key(key_codes::enter));
    EXPECT_EQ(text_of(rig.control_->path()), "[1,\"auto\"]") << "the preset step was taken without showing";
    EXPECT_EQ(rig.control_->list(), nullptr);
    EXPECT_EQ(rig.control_->chip_html().size(), 2u);

    EXPECT_TRUE(rig.key(key_codes::backspace));
    // One press removes one value. If the preset were applied again here, the path would spring
    // back to [1,"auto"] and the step could never be reached.
    EXPECT_EQ(text_of(rig.control_->path()), "[1]");
    EXPECT_EQ(rig.rows(), (lines{"auto", "manual"})) << "going back shows the preset step";
    EXPECT_EQ(rig.buffer().size(), 0);

    rig.type(U"man");
    ASSERT_TRUE(rig.key(key_codes::enter));
    EXPECT_EQ(text_of(rig.control_->path()), "[1,\"manual\"]");
}

TEST_F(multi_step_input_control_threads, a_refused_value_keeps_the_step_and_an_empty_list_passes_with_null) {
    input_rig rig;
    ASSERT_TRUE(rig.key(key_codes::enter));
    // With no text typed, Enter takes the first row: entry 0, then "red".
    ASSERT_TRUE(rig.key(key_codes::enter));
    ASSERT_EQ(text_of(rig.control_->path()), "[0,\"red\"]");
    rig.type(U"bad");
    ASSERT_TRUE(rig.key(key_codes::enter));
    EXPECT_EQ(text_of(rig.control_->path()), "[0,\"red\"]");
    EXPECT_EQ(rig.control_->input_text(), "bad");
    EXPECT_TRUE(rig.runs().empty());

    input_rig empty;
    empty.type(U"delta");
    ASSERT_TRUE(empty.key(key_codes::enter));
    // The list of entry 3 is empty, so null is put in the path without a key press, and the model
    // is then asked about [3,null], whose length of two gives the text step.
    EXPECT_EQ(text_of(empty.control_->path()), "[3,null]");
    // The null has a chip of its own wording: describe_value would have added the markup
    // characters.
    EXPECT_EQ(empty.control_->chip_html().back(), "<body id=command-palette-input>null</body>");
    EXPECT_EQ(empty.control_->list(), nullptr) << "the text step after it is shown";
}

TEST_F(multi_step_input_control_threads, the_preview_follows_the_selection_and_hides_when_empty) {
    input_rig rig;
    html_control* preview = rig.control_->preview();
    EXPECT_FALSE(preview->visible()) << "the command list previews nothing here";
    ASSERT_TRUE(rig.key(key_codes::enter));
    // Asked for again after the step, as the pointer from the step before may no longer be the
    // control in use.
    preview = rig.control_->preview();
    EXPECT_TRUE(preview->visible());
    EXPECT_EQ(preview->html(), "<b>red</b>");
    rig.type(U"blu");
    EXPECT_EQ(rig.control_->preview()->html(), "<b>blue</b>");
    rig.type(U"zzz");
    // The input now reads "bluzzz", which matches no colour, so no row is selected.
    EXPECT_FALSE(rig.control_->preview()->visible()) << "no row, no preview";
}

TEST_F(multi_step_input_control_threads, the_command_list_remembers_the_row_chosen_for_a_text) {
    // Outlives both rigs, which share it as they would when the input is closed and opened again.
    filter_state kept;
    {
        input_rig rig(value(), &kept);
        rig.type(U"a");
        // "Alpha Command" ranks first for "a"; choose the next row instead.
        ASSERT_GT(rig.rows().size(), 1u);
        rig.control_->move_selection(true);
        std::string const chosen = rig.rows()[1];
        ASSERT_TRUE(rig.key(key_codes::enter));
        EXPECT_EQ(kept.last_filter, "a");
        // Clears the last text but not the row remembered for "a", as the second rig finds it
        // again.
        rig.control_->cancel_all();
        EXPECT_EQ(kept.last_filter, "") << "closing forgets the text";

        input_rig again(value(), &kept);
        again.type(U"a");
        value_filter_source* list = again.control_->list();
        // Without a selected row there is no entry to look up on the next line, so the test stops
        // here.
        ASSERT_GE(list->selected_row(), 0);
        EXPECT_EQ(list->entry_display_text(list->entry_of_row(list->selected_row())).str(), chosen);
    }
}

TEST_F(multi_step_input_control_threads, an_initial_value_chooses_at_once) {
    input_rig by_index(value::make_int(2));
    // The two spaces are the empty filter text between them: the entry was chosen by index and
    // nothing was typed.
    EXPECT_EQ(by_index.runs(), lines{"run  [2]"}) << "an entry that asks nothing runs at once";

    // A text is the typed text of a choice of the first shown row.
    input_rig by_text(value("gam"));
    // "gam" does not filter here: the first row, entry 0, is chosen and not "Gamma". The text is
    // only kept, and comes back as the filter text of the run below.
    EXPECT_EQ(text_of(by_text.control_->path()), "[0]");
    by_text.control_->press_enter();
    by_text.control_->input()->current_view()->buffer->insert(0, U"last", true, true);
    by_text.control_->press_enter();
    EXPECT_EQ(by_text.runs(), lines{"run gam [0,\"red\",\"last\"]"});
}

struct escape_case {
    char const* text;
    char const* escaped;
};

// The parent goes first, and its children are read only afterwards, so rows that its layout adds
// or resizes are laid out in the same pass.
void layout_subtree(control* c) {
    c->layout_if_needed();
    for (control* child = c->first_child(); child; child = child->next_sibling()) layout_subtree(child);
}

// Searches depth first and adds to the vector without clearing it. A label must match the whole
// text.
void find_labels(control* c, std::string const& text, std::vector<filter_label_control*>* out) {
    if (auto* label = dynamic_cast<filter_label_control*>(c); label && label->text() == text) out->push_back(label);
    for (control* child = c->first_child(); child; child = child->next_sibling()) find_labels(child, text, out);
}

// A row with extras is made before the list gives it its theme; the list
// sizes it at its own width, and a long label that fits shows whole.
TEST_F(multi_step_input_control_threads, rows_with_extras_show_a_long_label_whole_at_the_lists_width) {
    char const long_label[] = "a_rather_long_label_that_still_fits_the_width";
    auto model = std::make_shared<scripted_model>();
    model->first_command = long_label;
    model->extras_rows = true;
    SP<test_theme> large(new test_theme({{"quick_panel_label", 0, "font.size", value::make_double(24)}}));
    input_rig rig(value(), nullptr, model);
    rig.native.root->set_theme(large.get());
    rig.native.root->set_frame({0, 0, 1600, 600});
    rig.control_->set_frame({0, 0, 1600, 600});
    layout_subtree(rig.native.root.get());

    std::vector<filter_label_control*> labels;
    find_labels(rig.control_.get(), long_label, &labels);
    ASSERT_EQ(labels.size(), 1u);
    filter_label_control* label = labels.front();
    // Measured with practically no limit, this is the width the label needs to show all its text.
    double const whole = label->size_constraints(1e6, 1e6).preferred.x;
    // Guards the check below: a label too wide for the list would fail there for want of room, not
    // because of a wrong layout.
    ASSERT_LT(whole, 1200) << "the label fits the list";
    EXPECT_GE(label->frame().x1 - label->frame().x0, whole);
    rig.native.root->set_theme(nullptr);
}

// An ampersand is escaped even where it already begins an entity, so escaping twice changes the
// text again. Those the escaping itself adds are left: "<b>" gives "&lt;b&gt;" and not
// "&amp;lt;b&amp;gt;".
TEST(html_escape, escapes_the_three_markup_characters_only) {
    escape_case const cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"<b>", "&lt;b&gt;"},
        {"a & b", "a &amp; b"},
        {"&amp;", "&amp;amp;"},
        {"\"'", "\"'"},
    };
    for (escape_case const& c : cases) EXPECT_EQ(html_escape(substring(c.text)), c.escaped) << c.text;
}

}  // namespace
