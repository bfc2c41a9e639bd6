/*
 * Replays step lists produced by a Python model against a real sheet_list and compares the two
 * after each step. For every seed the script prints one JSON header line naming the sheets, then
 * one JSON line per step with the step's text, its answer, the state after it and the lines a
 * listener should hear. model_run parses the step and calls the list, list_state renders the
 * groups as text, and the test compares plain strings. The text formats here and in the script
 * therefore have to change together. Steps build on one another, so the first mismatch ends the
 * test.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/json_reader.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/support/oracle.h"

namespace {

using sheets_test::fake_sheet;
using sheets_test::name_of;
using sheets_test::recorder;

// The model's state text is compared with this one character by character, so labels, separators
// and field order are all part of the format. A tab prints as name:flags:suffix; two tabs with the
// second selected begin "tabs=a:0:p,b:0:q sel=1".
std::string group_state(sheet_list::group const& g) {
    std::ostringstream out;
    out << "tabs=";
    for (size_t i = 0; i < g.tabs().size(); ++i) {
        sheet* s = g.tabs()[i].get();
        out << (i ? "," : "") << s->name().str() << ":" << s->flags() << ":" << s->label_suffix().str();
    }
    out << " sel=";
    // Indices print in the order the selection gives them, unsorted, so a difference in order
    // alone is a mismatch.
    for (size_t i = 0; i < g.selection().size(); ++i) out << (i ? "," : "") << g.selection().indices()[i];
    out << " focus=" << g.focus_index_raw() << " current=" << g.current_index() << " transient="
        << name_of(g.transient_sheet()) << "@" << g.transient_index() << " stack=";
    for (size_t i = 0; i < g.stack().size(); ++i) {
        // A "+" follows an entry whose continues is set: entry 2 with it and entry 0 without print
        // as "2+,0".
        out << (i ? "," : "") << g.stack()[i].index << (g.stack()[i].continues ? "+" : "");
    }
    out << " listed=" << g.listed_count();
    return out.str();
}

std::string list_state(sheet_list const& list) {
    std::string text = "active=" + std::to_string(list.active_group());
    for (int32_t k = 0; k < list.group_count(); ++k) text += " | " + group_state(*list.group_at(k));
    return text;
}

// The state of one seed's run. The map keeps its own reference to each sheet, so a sheet that one
// step takes out of the list stays alive for a later step to name again.
struct model_run {
    SP<sheet_list> list{new sheet_list(nullptr, nullptr)};
    std::map<std::string, SP<fake_sheet>> sheets;

    SP<sheet> find(std::string const& name) {
        auto at = sheets.find(name);
        // An unknown name gives null, and apply passes that on unchecked, so a step can also hand
        // the list no sheet.
        return at == sheets.end() ? nullptr : at->second;
    }

    // Runs one step written as the model writes it; the answer as the model
    // prints it.
    std::string apply(std::string const& op) {
        // A step is blank-separated words: the kind, a group index, then the arguments. "insert 1
        // x 1 -1" inserts sheet x into group 1 with a = 1 and b = -1. A number missing from the
        // text leaves its variable at 0.
        std::istringstream in(op);
        std::string kind;
        int g = 0;
        in >> kind;
        // Handled before group_at is called, because the number here is a group count and not the
        // index of an existing group.
        if (kind == "groups") {
            in >> g;
            return std::to_string(list->set_group_count(g));
        }
        in >> g;
        // Every other kind must name a group that exists at this step, since the pointer is
        // dereferenced right away.
        sheet_list::group& group = *list->group_at(g);
        int64_t a = 0, b = 0, c = 0;
        std::string word;
        if (kind == "insert") {
            in >> word >> a >> b;
            return std::to_string(group.insert_sheet(find(word), a, b, true));
        }
        if (kind == "remove") {
            in >> a >> b;
            return std::to_string(int(group.remove_tab(a, uint32_t(b))));
        }
        if (kind == "select") {
            in >> a >> b >> c;
            group.select(a, b, uint32_t(c));
        } else if (kind == "range") {
            in >> a >> b >> c;
            group.select_range(a, b, uint32_t(c));
        } else if (kind == "indices") {
            in >> a;
            // The value after the group goes in as the last argument and the rest of the line are
            // the indices: "indices 0 2 1 3" calls select_indices({1, 3}, 2).
            std::vector<int64_t> indices;
            while (in >> b) indices.push_back(b);
            group.select_indices(indices, a);
        } else if (kind == "adjacent") {
            in >> a >> b;
            group.select_adjacent(a, uint32_t(b));
        } else if (kind == "listed") {
            in >> a >> b;
            group.select_listed_by_steps(a, uint32_t(b));
        } else if (kind == "cycle") {
            in >> a >> b;
            return std::to_string(int(group.cycle_stack(a, uint32_t(b))));
        } else if (kind == "transient") {
            in >> word >> a;
            group.set_transient_sheet(find(word), a);
        } else if (kind == "take") {
            in >> a >> b;
            return name_of(group.take_transient_sheet(a, b).get());
        } else if (kind == "clear") {
            in >> a >> b;
            group.clear_transient_sheet(a, b);
        } else if (kind == "promote") {
            group.promote_transient_sheet();
        } else if (kind == "regular") {
            in >> a;
            group.make_regular(a);
        } else if (kind == "preview") {
            // Names are read to the end of the step, so "preview 0" alone passes an empty list.
            std::vector<SP<sheet>> preview;
            while (in >> word) preview.push_back(find(word));
            group.set_preview_sheets(preview);
        } else if (kind == "focus") {
            list->focus_group(g);
        } else {
            // This records a failure without stopping, so the step still answers and the
            // comparisons that follow run too.
            ADD_FAILURE() << "unknown step " << op;
        }
        // Kinds whose call gives nothing back answer with an empty text, and the model's result
        // for them has to be empty as well.
        return "";
    }
};

std::vector<std::string> strings_of(value const& array) {
    std::vector<std::string> result;
    for (value const& v : array.as_array()) result.push_back(v.as_string());
    return result;
}

// Random steps on three groups of sheets with equal file names: after each,
// the groups, the stack, flags, suffixes, the answer and what two listeners
// heard equal the model's, and the invariants hold.
TEST(sheet_list_model, random_steps_match_the_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::string const script = test_support::source_dir() + "/tests/app/window/sheets/sheet_list_model.py";
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        test_support::command_output const run =
            test_support::run_command({"python3", script, std::to_string(seed), "400"});
        ASSERT_EQ(run.exit_status, 0);
        std::istringstream lines(run.out);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        value header;
        ASSERT_TRUE(parse_value(line, &header, nullptr, nullptr, nullptr));
        model_run here;
        value_array const* pool = nullptr;
        ASSERT_TRUE(header.get_array_member("sheets", &pool));
        for (value const& entry : *pool) {
            std::string const& n = entry.as_array()[0].as_string();
            // An entry is an array of two strings, the sheet's name and its file. The name is the
            // key by which steps refer to the sheet.
            here.sheets[n] = SP<fake_sheet>(new fake_sheet(n, entry.as_array()[1].as_string()));
        }
        // The groups are made before the recorders join, so this change is not among the lines
        // heard in the first step.
        ASSERT_TRUE(here.list->set_group_count(3));
        recorder first, second;
        here.list->add_handler(&first);
        here.list->add_handler(&second);
        int step = 0;
        while (std::getline(lines, line)) {
            value expected;
            ASSERT_TRUE(parse_value(line, &expected, nullptr, nullptr, nullptr)) << line;
            std::string op, result, state;
            expected.get_member("op", &op);
            expected.get_member("result", &result);
            expected.get_member("state", &state);
            value_array const* heard = nullptr;
            expected.get_array_member("heard", &heard);
            // The pointer is dereferenced unchecked, so each step line must carry a "heard" array,
            // an empty one when nothing is announced.
            std::vector<std::string> const lines_heard = strings_of(value(*heard));
            std::string const answer = here.apply(op);
            std::string const where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + op;
            ASSERT_EQ(answer, result) << where;
            ASSERT_EQ(list_state(*here.list), state) << where;
            // take() also empties the recorder, so each step is compared with its own lines only.
            ASSERT_EQ(first.take(), lines_heard) << where;
            ASSERT_EQ(second.take(), lines_heard) << where;
            ASSERT_EQ(check_sheet_list_invariants(*here.list), "") << where;
            ++step;
        }
        // A script that ended early would let the loop pass after few comparisons, or none; this
        // bound turns that into a failure.
        EXPECT_GT(step, 300);
        // The recorders are declared after the list's owner and so are destroyed before it. They
        // leave first, so that the list holds no pointer to a dead listener.
        here.list->remove_handler(&first);
        here.list->remove_handler(&second);
    }
}

}  // namespace
