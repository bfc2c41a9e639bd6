/*
 * Tests a marked pair of files, and a change script, against the rules listed in the header,
 * stopping at the first one broken. For a pair, the records are checked against their texts first,
 * because the later passes read line bytes through them. Then come the class ids, and last the
 * marks, whose check compares unchanged lines by those ids.
 */
#include "core/line_diff/check_diff_pair.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/line_diff/diff_prepare.h"

namespace zgit {
namespace {

// The expected pointer walks through the text, so a gap, an overlap or an empty record shows up as
// a wrong pointer or size. Only the last line may lack a newline, and a file without records
// passes only for an empty text.
std::string check_records(diff_file const& f, diff_text text, char const* name) {
    char const* expected = text.data;
    for (int64_t i = 0; i < f.line_count(); ++i) {
        diff_record const* r = f.records[i];
        if (r->bytes != expected || r->size <= 0)
            return std::string(name) + ": record " + std::to_string(i) + " does not follow the one before";
        expected += r->size;
        bool const last = i + 1 == f.line_count();
        if (!last && r->bytes[r->size - 1] != '\n')
            return std::string(name) + ": record " + std::to_string(i) + " ends before its newline";
    }
    if (expected != text.data + text.size) return std::string(name) + ": the records do not reach the end of the text";
    if (f.changed[-1] || f.changed[f.line_count()]) return std::string(name) + ": a sentinel of the marks is set";
    return {};
}

}  // namespace

std::string check_diff_pair(diff_pair const& pair, diff_text text1, diff_text text2, diff_params params) {
    std::string problem = check_records(pair.file1, text1, "file 1");
    if (problem.empty()) problem = check_records(pair.file2, text2, "file 2");
    if (!problem.empty()) return problem;

    // Ids in order of first appearance; equal lines share one.
    std::vector<diff_record const*> first_of_class;
    std::unordered_map<std::string_view, uint64_t> exact_ids;
    // Without whitespace flags equal lines have equal bytes, so a map keyed by the bytes can also
    // find equal lines with different ids.
    bool const exact = (params.flags & diff_ignore_whitespace) == 0;
    for (diff_file const* f : {&pair.file1, &pair.file2}) {
        for (int64_t i = 0; i < f->line_count(); ++i) {
            diff_record const* r = f->records[i];
            // A new id must equal the number of classes so far: after 0 and 1, a 2 opens a class
            // and a 3 is an error.
            if (r->key > first_of_class.size())
                return "class id " + std::to_string(r->key) + " comes before the ids below it";
            if (r->key == first_of_class.size()) first_of_class.push_back(r);
            diff_record const* first = first_of_class[r->key];
            if (!diff_lines_equal(first->bytes, first->size, r->bytes, r->size, params.flags))
                return "unequal lines share class " + std::to_string(r->key);
            if (exact) {
                auto [at, added] = exact_ids.emplace(std::string_view(r->bytes, static_cast<size_t>(r->size)), r->key);
                if (at->second != r->key)
                    return "equal lines in classes " + std::to_string(at->second) + " and " + std::to_string(r->key);
            }
        }
    }

    // The unchanged lines pair up.
    int64_t i1 = 0, i2 = 0;
    for (;;) {
        while (i1 < pair.file1.line_count() && pair.file1.changed[i1]) ++i1;
        while (i2 < pair.file2.line_count() && pair.file2.changed[i2]) ++i2;
        bool const end1 = i1 == pair.file1.line_count(), end2 = i2 == pair.file2.line_count();
        // Both sides must run out together; if one ends early, the other still has an unchanged
        // line without a partner.
        if (end1 || end2) return end1 == end2 ? std::string() : "the files have different numbers of unchanged lines";
        if (pair.file1.key(i1) != pair.file2.key(i2))
            return "unchanged lines " + std::to_string(i1) + " and " + std::to_string(i2) + " differ";
        ++i1, ++i2;
    }
}

std::string check_diff_script(diff_array<diff_change> const& script) {
    for (int64_t i = 0; i < script.size(); ++i) {
        diff_change const& c = script[i];
        if (c.count1 < 0 || c.count2 < 0 || (c.count1 == 0 && c.count2 == 0))
            return "atom " + std::to_string(i) + " is empty";
        if (i == 0) continue;
        diff_change const& p = script[i - 1];
        // An atom with starts 2 and 2 that removes one line and adds none ends at 3 and 2, so the
        // next may start at 4 and 3 but not at 3 and 2.
        if (c.start1 <= p.start1 + p.count1 || c.start2 <= p.start2 + p.count2)
            return "atom " + std::to_string(i) + " touches or precedes the one before";
        if (c.start1 - (p.start1 + p.count1) != c.start2 - (p.start2 + p.count2))
            return "the unchanged lines before atom " + std::to_string(i) + " differ in number on the two sides";
    }
    return {};
}

}  // namespace zgit
