// The merge of a completion query's sources against an independent Python
// model (completion_merge_model.py) on random cases: which entries fold into
// which, what the completion-file triggers become, which buffer words are
// left out, and the order of the result.

#include "tandril/text/view/auto_complete/completion_sources_merge.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/view/auto_complete/completion_sources_check.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/model_lines.h"

namespace {

struct random_case {
    explicit random_case(unsigned seed) : random(seed) {}

    template <class T>
    T pick(std::vector<T> const& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    }

    completion_entry entry(memory_arena* arena, value_array* described) {
        std::string const trigger = pick<std::string>({"ab", "abc", "b", "a.b"});
        std::string const completion = pick<std::string>({"", "", "", trigger, "ab", "q$1", "z"});
        completion_entry e;
        e.format = static_cast<uint8_t>(pick<int>({0, 0, 0, 1, 1, 2}));
        e.kind = static_cast<uint8_t>(pick<int>({0, 0, 0, 3}));
        e.kind_letter = pick<char32_t>({0, 0, 0, U'f'});
        e.origin = completion_from_plugin;
        std::string const annotation = pick<std::string>({"", "", "x", "y"});
        std::string const details = pick<std::string>({"", "", "d"});
        std::string const kind_description = pick<std::string>({"", "", "K"});
        completion_texts const texts{trigger, annotation, details, completion, kind_description};
        EXPECT_TRUE(set_completion_texts(&e, texts, arena));
        described->push_back(value(value_map{
            {"trigger", value(texts.trigger)},
            {"annotation", value(texts.annotation)},
            {"details", value(texts.details)},
            {"completion", value(texts.completion)},
            {"kind_description", value(texts.kind_description)},
            {"kind", value::make_int(e.kind)},
            {"kind_letter", value::make_int(e.kind_letter)},
            {"format", value::make_int(e.format)},
            {"origin", value::make_int(e.origin)},
        }));
        return e;
    }

    completion_file_entry record(memory_arena* arena, value_array* described) {
        completion_file_entry r;
        r.trigger = dupstr(pick<std::string>({"ab", "-ab", "ab\th", "--b\th", ".ab", "ab\t", "-", "abc", "/x"}), arena);
        r.annotation = dupstr(pick<std::string>({"", "", "n"}), arena);
        r.details = dupstr(pick<std::string>({"", "d"}), arena);
        r.contents = dupstr(pick<std::string>({"", "ab", "c$1"}), arena);
        r.kind_name = dupstr(pick<std::string>({"", "Snippet"}), arena);
        r.kind = pick<symbol_kind>({symbol_kind::snippet, symbol_kind::ambiguous});
        r.kind_letter = pick<char32_t>({U's', 0});
        described->push_back(value(value_map{
            {"trigger", value(r.trigger)},
            {"annotation", value(r.annotation)},
            {"details", value(r.details)},
            {"contents", value(r.contents)},
            {"kind_name", value(r.kind_name)},
            {"kind", value::make_int(static_cast<int64_t>(r.kind))},
            {"kind_letter", value::make_int(r.kind_letter)},
        }));
        return r;
    }

    std::mt19937 random;
};

std::string describe(completion_entry const& e) {
    return e.trigger_text().str() + "|" + e.annotation_text().str() + "|" + e.details_text().str() + "|" +
           e.completion_text().str() + "|" + e.kind_description_text().str() + "|" + std::to_string(e.kind) + "|" +
           std::to_string(static_cast<uint32_t>(e.kind_letter)) + "|" + std::to_string(e.format) + "|" +
           std::to_string(e.origin);
}

}  // namespace

TEST(CompletionMerge, MatchesTheModelOnRandomCases) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::ostringstream input;
    std::vector<std::string> ours;
    std::vector<std::string> where;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        random_case r(seed);
        completion_merge_input merge;
        completion_data out;
        memory_arena records;
        value_array plugin, snippets, files, words, exclusions;
        int const count = std::uniform_int_distribution<int>(0, 8)(r.random);
        for (int i = 0; i < count; ++i) {
            merge.plugin_results.entries.push_back(r.entry(&merge.plugin_results.arena, &plugin));
        }
        for (int i = 0; i < count / 2; ++i) {
            completion_entry e = r.entry(&out.arena, &snippets);
            e.origin = completion_from_snippet_file;
            snippets.back().as_object()["origin"] = value::make_int(e.origin);
            merge.snippet_entries.push_back(e);
        }
        for (int i = 0; i < count; ++i) merge.completion_file_records.push_back(r.record(&records, &files));
        std::vector<std::u32string> word_texts;
        for (int i = 0; i < count; ++i) {
            std::string const w = r.pick<std::string>({"ab", "abc", "b", "ba", "a.b", "-ab", "x"});
            word_texts.push_back(convert_utf8_to_utf32(w));
            words.push_back(value(w));
        }
        for (std::u32string const& w : word_texts) merge.words.push_back(dupstr(u32substring(w), &merge.word_arena));
        for (char const* w : {"ab", "b"}) {
            if (r.pick<int>({0, 1})) {
                merge.exclusions.insert(convert_utf8_to_utf32(w));
                exclusions.push_back(value(w));
            }
        }
        merge.word_separators = U"./";
        merge.snippets_only = r.pick<int>({0, 0, 0, 1});
        value_map described{
            {"plugin", value(plugin)},
            {"snippets", value(snippets)},
            {"records", value(files)},
            {"words", value(words)},
            {"exclusions", value(exclusions)},
            {"separators", value("./")},
            {"snippets_only", value::make_bool(merge.snippets_only)},
        };
        string_buffer line;
        write_value(value(std::move(described)), &line);
        input << line.str() << "\n";
        merge_completions(merge, &out);
        EXPECT_EQ(check_completion_data(out), "") << "seed " << seed;
        std::string merged;
        for (completion_entry const& e : out.entries) merged += (merged.empty() ? "" : ";") + describe(e);
        ours.push_back(merged);
        where.push_back("seed " + std::to_string(seed) + ": " + line.str());
    }
    test_support::expect_model_lines("completion_merge_model.py", input.str(), ours, where);
}

TEST(CompletionMerge, TheCheckerNamesBrokenLists) {
    struct row {
        char const* name;
        std::vector<completion_texts> texts;
        uint8_t origin;
        char const* problem;
    };
    row const rows[] = {
        {"a sound list",
         {{"ab", "x", {}, {}, {}}, {"ab", "y", {}, {}, {}}, {"b", {}, {}, {}, {}}},
         completion_from_plugin,
         ""},
        {"a bare repeat", {{"ab", {}, {}, {}, {}}, {"ab", {}, {}, {}, {}}}, completion_from_plugin,
         "entry 1 (\"ab\") is bare and repeats an earlier trigger"},
        {"a folded entry with its completion", {{"ab", {}, {}, "ab", {}}}, completion_from_plugin,
         "entry 0 (\"ab\") is folded by its trigger but keeps its completion"},
        {"no trigger", {{{}, "x", {}, {}, {}}}, completion_from_plugin, "entry 0 has no trigger"},
        {"an unknown origin", {{"ab", {}, {}, {}, {}}}, 9, "entry 0 (\"ab\") has an unknown origin"},
        // Snippet-file entries are never folded.
        {"snippet entries", {{"ab", {}, {}, "ab", {}}, {"ab", {}, {}, "ab", {}}}, completion_from_snippet_file, ""},
    };
    for (row const& r : rows) {
        completion_data data;
        for (completion_texts const& t : r.texts) {
            completion_entry e;
            e.origin = r.origin;
            ASSERT_TRUE(set_completion_texts(&e, t, &data.arena));
            data.entries.push_back(e);
        }
        EXPECT_EQ(check_completion_data(data), r.problem) << r.name;
    }
}
