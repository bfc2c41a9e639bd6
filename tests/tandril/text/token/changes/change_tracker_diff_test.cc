// The changed lines after one random replacement agree with the line
// numbers GNU diff gives for the new file.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "core/utf_conversions.h"
#include "tandril/text/token/changes/change_tracker.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace {

using change_tracker_testing::line_regions;
using change_tracker_testing::tracked_text;

struct diff_lines {
    std::set<size_t> changed;            // new-file lines (0-based) added or changed
    std::vector<size_t> deletions_after;  // deleted lines follow this many new lines
};

diff_lines parse_diff(std::string const& output) {
    diff_lines result;
    std::regex const header(R"(^(\d+)(,(\d+))?([acd])(\d+)(,(\d+))?$)");
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, header))
            continue;
        size_t const first = std::stoul(m[5]);
        size_t const last = m[7].matched ? std::stoul(m[7]) : first;
        if (m[4] == "d") {
            result.deletions_after.push_back(first);
        } else {
            for (size_t i = first; i <= last; ++i)
                result.changed.insert(i - 1);
        }
    }
    return result;
}

// Both files get a last line that no edit touches, so that a missing final
// line break and the buffer's empty last line compare like any other line.
void write_lines(std::string const& path, std::u32string const& text) {
    std::ofstream out(path, std::ios::binary);
    out << convert_utf32_to_utf8(u32substring(text)) << "\nEND\n";
}

std::string shown(std::u32string const& text) {
    std::string out;
    for (char32_t c : text) {
        if (c == U'\n')
            out += "\\n";
        else if (c >= 0x4E00)
            out += static_cast<char>('A' + (c - 0x4E00));
        else
            out += static_cast<char>(c);
    }
    return out;
}

TEST(ChangeTrackerDiff, ChangedLinesOfOneReplacementMatchDiff) {
    if (!test_support::have_program("diff"))
        GTEST_SKIP() << "diff is not installed";
    test_support::temporary_folder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string const old_path = folder.path() + "/old";
    std::string const new_path = folder.path() + "/new";

    std::mt19937_64 rng(20261221);
    auto below = [&](uint64_t n) { return n == 0 ? 0 : rng() % n; };
    int const rounds = change_tracker_testing::property_iterations(200);
    for (int round = 0; round < rounds; ++round) {
        // Every reference line repeats a character of its own, so no new
        // line can equal a different old one and diff has one answer.
        std::u32string reference;
        size_t const line_count = 1 + below(10);
        for (size_t i = 0; i < line_count; ++i) {
            if (i > 0)
                reference += U'\n';
            reference.append(1 + below(5), static_cast<char32_t>(0x4E00 + i));
        }
        tracked_text t(reference);
        uint64_t const at = below(reference.size() + 1);
        uint64_t const count = below(std::min<uint64_t>(reference.size() - at, 10) + 1);
        std::u32string inserted(below(6), U'x');
        for (char32_t& c : inserted)
            c = std::u32string_view(U"xy\n\n")[below(4)];
        t.replace(at, count, inserted);

        write_lines(old_path, t.reference);
        write_lines(new_path, t.text);
        test_support::command_output const diff = test_support::run_command({"diff", old_path, new_path});
        ASSERT_TRUE(diff.exit_status == 0 || diff.exit_status == 1) << "diff failed";
        diff_lines const expected = parse_diff(diff.out);

        SelectionSet const lines = line_regions(t.text);
        std::vector<LineChange> const kinds = t.tracker.line_change_kinds(lines);
        std::set<size_t> changed;
        std::set<size_t> deletion_marks;
        for (size_t i = 0; i < kinds.size(); ++i) {
            uint32_t const k = static_cast<uint32_t>(kinds[i]);
            if (k >= 1 && k <= 4)
                changed.insert(i);
            else if (k >= 5)
                deletion_marks.insert(i);
        }
        std::string const context = "round " + std::to_string(round) + ": " + shown(reference) + " -> " +
                                    shown(t.text) + "\n" + diff.out;
        // New line breaks are drawn on a line's edge: an empty new line
        // followed by a line whose break before it is new is marked once, on
        // that following line.
        for (size_t i : expected.changed) {
            if (!changed.count(i) && lines[i].empty() && i + 1 < kinds.size() &&
                kinds[i + 1] == LineChange::break_inserted_before)
                changed.insert(i);
        }
        EXPECT_EQ(changed, expected.changed) << context;
        // A deletion after new line n is marked on line n - 1 (deleted after)
        // or on line n (deleted before).
        for (size_t n : expected.deletions_after) {
            bool const after = n >= 1 && n - 1 < kinds.size() && kinds[n - 1] == LineChange::deleted_after;
            bool const before = n < kinds.size() && kinds[n] == LineChange::deleted_before;
            EXPECT_TRUE(after || before) << context;
            deletion_marks.erase(after ? n - 1 : n);
        }
        EXPECT_TRUE(deletion_marks.empty()) << "deletion marks without a deletion\n" << context;
    }
}

}  // namespace
