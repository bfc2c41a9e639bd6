// Folding rules over a token storage lexed with the team-written demo
// syntax and meta information: the regions of a fixture under each fold
// style against golden lists, the region queries agreeing with the scan,
// and a file nested deeper than the scans' caps.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/storage/storage_token_walk.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/syntax/preferences_files.h"
#include "tests/tandril/text/token/storage/folding_model.h"

namespace {

using preferences_testing::preferences_files;

constexpr int32_t tab_size = 4;

// Owns everything a folding test needs for one text. A test may change files and call
// store->load() afterwards; the storage keeps the text it was given here.
struct demo_text {
    explicit demo_text(std::string const& text) {
        init_core();
        store = files.make_store();
        handle = loader.get_syntax(preferences_testing::demo_syntax_path);
        storage = std::make_unique<TokenStorage>(handle);
        std::u32string const characters = convert_utf8_to_utf32(substring(text));
        lexer_scratch scratch;
        // One insert at position 0 puts the whole text in, so positions in the tests are UTF-32
        // offsets from the start of the text, not UTF-8 bytes.
        storage->insert(0, u32substring(characters), &scratch);
    }

    // Writes a position as zero-based "row:column". Negative positions become "open", which covers
    // both the -1 end of an unclosed region and the -1 a query returns when it finds nothing.
    std::string at(int64_t position) const {
        if (position < 0) return "open";
        row_column const rc = storage->row_col(position);
        return std::to_string(rc.row) + ":" + std::to_string(rc.column);
    }

    // Declared first because loader is initialized with a pointer into files; members are
    // destroyed in reverse order, so files also outlives the store, the loader and the storage.
    preferences_files files;
    std::unique_ptr<MetaInfoStore> store;
    SyntaxLoader loader{&files.loader};
    SP<SyntaxHandle> handle;
    std::unique_ptr<TokenStorage> storage;
};

struct style {
    char const* name;
    int32_t mode;
};
style const styles[] = {
    {"by_meta_info", fold_by_meta_info},
    {"force_indentation", fold_force_indentation},
    {"scope_only", fold_scope_only},
};

// Picks one style's lines out of the shared fixture and strips the style name, so "scope_only
// scope 0:3 1:5" yields "scope 0:3 1:5" for scope_only. Lines keep their order, which the
// comparison with the scan relies on.
std::vector<std::string> golden(std::string const& style_name) {
    std::istringstream in(preferences_testing::read_fixture("folding.expected"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The space is part of the compared prefix, so a style whose name merely begins with
        // style_name does not match.
        if (line.compare(0, style_name.size() + 1, style_name + " ") == 0) out.push_back(line.substr(style_name.size() + 1));
    }
    return out;
}

std::string utf8_text(TokenStorage const& storage) { return convert_utf32_to_utf8(u32substring(storage.text())); }

// Gives the same form as the golden lines, for example "scope 0:3 1:5" or "indentation 5:1 open",
// so comparing strings compares kind, begin and end at once and a failure is readable.
std::string describe(demo_text const& demo, foldable_region const& r) {
    return std::string(r.kind == scope_fold_region ? "scope " : "indentation ") + demo.at(r.begin) + " " + demo.at(r.end);
}

TEST(folding_rules, regions_of_the_fixture_under_each_fold_style) {
    demo_text demo(preferences_testing::read_fixture("folding.demo"));
    for (style const& s : styles) {
        SCOPED_TRACE(s.name);
        FoldingRules rules(demo.store.get());
        rules.set_mode(s.mode);
        storage_token_walk walk(*demo.storage, demo.storage->size());
        std::vector<std::string> found;
        // The last argument is the list of folded spans; an empty one means the scan sees the text
        // with nothing folded.
        for (foldable_region const& r : rules.foldable_regions(tab_size, walk, 0, demo.storage->size(), {}))
            found.push_back(describe(demo, r));
        EXPECT_EQ(found, golden(s.name));
    }
}

bool blank(char32_t c) { return c == U' ' || c == U'\t'; }

// The first content character of a line inside the region that no other
// region inside it holds.
int64_t point_inside(TokenStorage const& storage, foldable_region const& r, std::vector<foldable_region> const& all) {
    // Starts one past begin, since begin itself counts as outside, and includes end. The nested
    // test below treats the other regions the same way: p is held when o.begin < p <= o.end.
    for (int64_t p = r.begin + 1; p <= r.end; ++p) {
        char32_t const c = storage.char_at(p);
        if (blank(c) || c == U'\n') continue;
        int64_t q = p;
        while (q > 0 && blank(storage.char_at(q - 1))) --q;
        // Something other than blanks stands before p on its line, so p is not the line's first
        // content character.
        if (q > 0 && storage.char_at(q - 1) != U'\n') continue;
        // Regions still open have end -1 and are not counted as nested. A region with the same
        // bounds as r but another kind does count, as only r itself is excluded.
        bool nested = std::any_of(all.begin(), all.end(), [&](foldable_region const& o) {
            return !(o == r) && o.end >= 0 && o.begin >= r.begin && o.end <= r.end && o.begin < p && p <= o.end;
        });
        if (!nested) return p;
    }
    return -1;
}

// Takes each closed region of the scan and asks the two queries to find its ends separately:
// region_end goes from begin to end, and enclosing_region_start goes from a point inside back to
// begin.
TEST(folding_rules, region_queries_agree_with_the_scan) {
    demo_text demo(preferences_testing::read_fixture("folding.demo"));
    for (style const& s : styles) {
        SCOPED_TRACE(s.name);
        FoldingRules rules(demo.store.get());
        rules.set_mode(s.mode);
        storage_token_walk walk(*demo.storage, demo.storage->size());
        std::vector<foldable_region> const all = rules.foldable_regions(tab_size, walk, 0, demo.storage->size(), {});
        ASSERT_FALSE(all.empty());
        for (foldable_region const& r : all) {
            // An open region has no end position to compare with, and no inside that point_inside
            // could search.
            if (r.end < 0) continue;
            SCOPED_TRACE(describe(demo, r));
            EXPECT_EQ(demo.at(rules.region_end(tab_size, walk, r.begin)), demo.at(r.end));
            int64_t const p = point_inside(*demo.storage, r, all);
            // Every closed region of the fixture must offer such a point under all three styles.
            // An edit to the fixture that adds an empty region, or one filled entirely by nested
            // regions, stops the test here.
            ASSERT_GE(p, 0);
            // An empty selection at p stands for a caret. Because p lies in no region nested in r,
            // the innermost region around it has to be r.
            EXPECT_EQ(demo.at(rules.enclosing_region_start(tab_size, walk, {p, p})), demo.at(r.begin))
                << "from " << demo.at(p);
        }
    }
}

TEST(folding_rules, a_scan_from_a_later_line_and_over_folded_text) {
    demo_text demo(preferences_testing::read_fixture("folding.demo"));
    FoldingRules rules(demo.store.get());
    storage_token_walk walk(*demo.storage, demo.storage->size());
    std::vector<foldable_region> const all = rules.foldable_regions(tab_size, walk, 0, demo.storage->size(), {});
    // From row 7 on, the regions beginning there and later.
    int64_t const row7 = demo.storage->text_point(7, 0, true);
    // The expected list is filtered from the full scan, so a scan that starts at row 7 must
    // neither report regions opened earlier nor lose any that open later.
    std::vector<foldable_region> later;
    for (foldable_region const& r : all)
        if (r.begin >= row7) later.push_back(r);
    EXPECT_EQ(rules.foldable_regions(tab_size, walk, row7, demo.storage->size(), {}), later);
    // Folded text opens nothing: folding the header's region hides it and
    // the region inside it; the view draws folded regions by itself.
    foldable_region const header = later[0];
    text_span const fold{header.begin, header.end};
    std::vector<foldable_region> unfolded;
    // The span is half-open: a region that begins exactly at header.end is not hidden and stays in
    // the expected list.
    for (foldable_region const& r : later)
        if (!(r.begin >= header.begin && r.begin < header.end)) unfolded.push_back(r);
    EXPECT_EQ(rules.foldable_regions(tab_size, walk, row7, demo.storage->size(), std::span<text_span const>(&fold, 1)),
              unfolded);
}

// Lines of random indentation holding braces, brackets, comments and
// words, with blank lines among them.
std::string random_demo_text(std::mt19937& random, int line_count) {
    // Unbalanced braces and brackets are wanted here: they give regions that never close and
    // closers with nothing to close. The blank pieces put spaces and tabs between and after
    // content too.
    static char const* const pieces[] = {"x", "yy ", "{", "}", "[", "]", "# c", " ", "\t"};
    std::string text;
    for (int line = 0; line < line_count; ++line) {
        // About a quarter of the lines get no indentation and the others 0 to 9 characters, all
        // spaces or, one time in five, all tabs.
        text += std::string(random() % 4 == 0 ? 0 : random() % 10, random() % 5 == 0 ? '\t' : ' ');
        for (unsigned n = random() % 4; n > 0; --n) text += pieces[random() % std::size(pieces)];
        text += "\n";
    }
    return text;
}

// Expects a position on the header line, such as the begin of an indentation region, which is that
// line's end. The loop cannot run past the line, because a line break is not blank.
bool headed_by_comment(TokenStorage const& storage, int64_t line_end) {
    int64_t p = storage.text_point(storage.row_of(line_end), 0, true);
    while (blank(storage.char_at(p))) ++p;
    return storage.char_at(p) == U'#';
}

// Compares whole scans first, from the start and from a random line, and then checks both queries
// against every region of the full scan that they can be expected to agree on. The fixed seed
// repeats the same sequence of random numbers on each run.
TEST(folding_rules, the_scan_agrees_with_a_model_reading_each_character) {
    std::mt19937 random(2811);
    int const rounds = token_testing::property_iterations(40);
    for (int round = 0; round < rounds; ++round) {
        demo_text demo(random_demo_text(random, 40));
        int64_t const rows = demo.storage->row_of(demo.storage->size());
        // row_of at the end of the text gives the index of the last row, so the modulus is one
        // more, to let that row be chosen too. The start is column 0 because the model counts
        // indentation from there.
        int64_t const begin = demo.storage->text_point(static_cast<int64_t>(random() % (rows + 1)), 0, true);
        for (style const& s : styles) {
            SCOPED_TRACE(std::string(s.name) + " round " + std::to_string(round) + " from " + demo.at(begin));
            FoldingRules rules(demo.store.get());
            rules.set_mode(s.mode);
            storage_token_walk walk(*demo.storage, demo.storage->size());
            // Both scans reuse one walk object, and so do the queries below; results must not
            // depend on where an earlier call left it.
            for (int64_t from : {int64_t(0), begin}) {
                std::vector<std::string> ours, model;
                for (foldable_region const& r : rules.foldable_regions(tab_size, walk, from, demo.storage->size(), {}))
                    ours.push_back(describe(demo, r));
                for (foldable_region const& r :
                     folding_model::regions(rules, *demo.storage, tab_size, from, demo.storage->size()))
                    model.push_back(describe(demo, r));
                ASSERT_EQ(ours, model) << utf8_text(*demo.storage);
            }
            std::vector<foldable_region> const all = rules.foldable_regions(tab_size, walk, 0, demo.storage->size(), {});
            for (foldable_region const& r : all) {
                // A comment line can head an indentation region, but
                // region_end measures the header line itself, whose
                // indentation does not count there; left as it is.
                if (r.end < 0 || (s.mode == fold_by_meta_info && r.kind == indentation_fold_region &&
                                  headed_by_comment(*demo.storage, r.begin)))
                    continue;
                ASSERT_EQ(demo.at(rules.region_end(tab_size, walk, r.begin)), demo.at(r.end))
                    << describe(demo, r) << "\n" << utf8_text(*demo.storage);
                // An empty region, or one without content lines, holds no
                // point. Walking back, the search meets a scope region's
                // opening on the header line before the header line's
                // start, so when two regions begin on one line it finds the
                // scope region: the two disagree there.
                int64_t const p = point_inside(*demo.storage, r, all);
                // Rows of the begins are compared, not the begins themselves, since the regions in
                // question start on the same line but at different columns.
                bool const shares_line = std::any_of(all.begin(), all.end(), [&](foldable_region const& o) {
                    return !(o == r) && demo.storage->row_of(o.begin) == demo.storage->row_of(r.begin);
                });
                if (p < 0 || shares_line) continue;
                ASSERT_EQ(demo.at(rules.enclosing_region_start(tab_size, walk, {p, p})), demo.at(r.begin))
                    << describe(demo, r) << " from " << demo.at(p) << "\n" << utf8_text(*demo.storage);
            }
        }
    }
}

// The same rules and walk objects serve both calls; only the store reloads between them. Rules
// that held on to what they had read before the reload would give the first answer twice.
TEST(folding_rules, a_meta_information_reload_replaces_the_rules) {
    demo_text demo("a {\n    b\n\n}\n");
    FoldingRules rules(demo.store.get());
    storage_token_walk walk(*demo.storage, demo.storage->size());
    auto regions = [&] {
        std::vector<std::string> out;
        for (foldable_region const& r : rules.foldable_regions(tab_size, walk, 0, demo.storage->size(), {}))
            out.push_back(describe(demo, r));
        return out;
    };
    // The blank row 2 is trimmed: the brace stands at 3:0, but the region ends where row 1 does,
    // at column 5.
    EXPECT_EQ(regions(), std::vector<std::string>{"scope 0:3 1:5"});
    // The block rule now keeps the trailing line breaks.
    std::string const path = "Packages/Demo/Folding.tmPreferences";
    std::string preferences = demo.files.loader.files[path].bytes;
    std::string const kept = "<key>excludeTrailingNewlines</key>\n\t\t\t\t<true/>";
    // The text to replace must match the file exactly, tabs included. Without this check a
    // reformatted preferences file would make replace throw std::out_of_range rather than fail
    // with a clear message.
    ASSERT_NE(preferences.find(kept), std::string::npos);
    preferences.replace(preferences.find(kept), kept.size(), "<key>excludeTrailingNewlines</key><false/>");
    demo.files.set(path, preferences);
    // Setting the file changes only its bytes; the load puts them into the store.
    demo.store->load();
    // With nothing trimmed, the region now runs up to the closing brace itself, at row 3 column 0.
    EXPECT_EQ(regions(), std::vector<std::string>{"scope 0:3 3:0"});
}

// Pins the two answers for positions at the end: -1 in an empty text, but the text's size in a
// text that has characters, where size is 8.
TEST(folding_rules, queries_at_the_ends_of_the_text) {
    demo_text empty("");
    FoldingRules empty_rules(empty.store.get());
    storage_token_walk empty_walk(*empty.storage, 0);
    EXPECT_TRUE(empty_rules.foldable_regions(tab_size, empty_walk, 0, 0, {}).empty());
    // Position 0 is also the size here, so the empty text has to be told apart from the end of a
    // longer one.
    EXPECT_EQ(empty_rules.region_end(tab_size, empty_walk, 0), -1);
    EXPECT_EQ(empty_rules.enclosing_region_start(tab_size, empty_walk, {0, 0}), -1);

    demo_text demo("a\n    b\n");
    FoldingRules rules(demo.store.get());
    storage_token_walk walk(*demo.storage, demo.storage->size());
    int64_t const size = demo.storage->size();
    EXPECT_EQ(rules.region_end(tab_size, walk, size), size);
    EXPECT_EQ(rules.enclosing_region_start(tab_size, walk, {size, size}), size);
    // The first line heads the region of the line under it.
    EXPECT_EQ(rules.region_end(tab_size, walk, 1), size);
    // Positions 4 to 6 lie on the second line, whose header line ends at 1.
    EXPECT_EQ(rules.enclosing_region_start(tab_size, walk, {4, 6}), 1);
    // No region begins inside a line or holds the first line.
    EXPECT_EQ(rules.region_end(tab_size, walk, 5), -1);
    EXPECT_EQ(rules.enclosing_region_start(tab_size, walk, {0, 1}), -1);
}

// Builds a preferences file with a single scope selector and its settings. Both strings go into
// the XML as they are, so callers must pass settings that are already valid markup.
std::string preferences(char const* scope, char const* settings) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>scope</key><string>") +
           scope + "</string><key>settings</key><dict>" + settings + "</dict></dict></plist>\n";
}

TEST(folding_rules, switches_count_only_as_booleans) {
    // Each case adds one more file to the demo's own. A boolean false turns folding off, while the
    // string "false" and the integer 0 leave it on. The integer still replaces the value from the
    // other files, so the comment line counts again and gives "indentation 5:1 6:7". A foldScopes
    // that is no list leaves the braces without a rule, and the indentation under them folds
    // instead.
    struct case_ {
        char const* scope;
        char const* settings;
        std::vector<std::string> regions;
    } const cases[] = {
        // As the other files have it: the braces and brackets fold, the
        // indented comment line counts for no indentation.
        {"source.demo constant", "", {"scope 0:3 1:5", "scope 3:3 5:0"}},
        {"source.demo punctuation.section.block", "<key>scopeFoldingEnabled</key><false/>",
         {"indentation 0:3 1:5", "scope 3:3 5:0"}},
        {"source.demo punctuation.section.block", "<key>scopeFoldingEnabled</key><string>false</string>",
         {"scope 0:3 1:5", "scope 3:3 5:0"}},
        {"source.demo punctuation.section.block", "<key>foldScopes</key><string>not a list</string>",
         {"indentation 0:3 1:5", "scope 3:3 5:0"}},
        {"source.demo comment.line", "<key>indentationFoldingEnabled</key><integer>0</integer>",
         {"scope 0:3 1:5", "scope 3:3 5:0", "indentation 5:1 6:7"}},
        {"source.demo comment.line", "<key>indentationFoldingEnabled</key><false/>", {"scope 0:3 1:5", "scope 3:3 5:0"}},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + " " + c.settings);
        // Rows 0 to 2 hold the braces, rows 3 to 5 the brackets, and row 6 the indented comment.
        // The last line "x" returns to column 0 and so closes an indentation region opened by the
        // comment.
        demo_text demo("a {\n    b\n}\nc [\n    d\n]\n    # e\nx\n");
        demo.files.set("Packages/Demo/Extra.tmPreferences", preferences(c.scope, c.settings));
        // The extra file takes effect through this load, since demo_text made its store before the
        // file was set.
        demo.store->load();
        FoldingRules rules(demo.store.get());
        storage_token_walk walk(*demo.storage, demo.storage->size());
        std::vector<std::string> found;
        for (foldable_region const& r : rules.foldable_regions(tab_size, walk, 0, demo.storage->size(), {}))
            found.push_back(describe(demo, r));
        EXPECT_EQ(found, c.regions);
    }
}

// A null store is accepted and means no rules at all: even indentation does not fold. With a
// store, position 3 would begin the brace region and position 5 would lie inside it.
TEST(folding_rules, nothing_folds_without_a_store) {
    demo_text demo("a {\n    b\n}\n");
    FoldingRules rules(nullptr);
    storage_token_walk walk(*demo.storage, demo.storage->size());
    EXPECT_TRUE(rules.foldable_regions(tab_size, walk, 0, demo.storage->size(), {}).empty());
    EXPECT_EQ(rules.region_end(tab_size, walk, 3), -1);
    EXPECT_EQ(rules.enclosing_region_start(tab_size, walk, {5, 5}), -1);
}

TEST(folding_rules, a_file_nested_600_deep_stays_within_the_caps) {
    int const depth = 600;
    std::string text;
    // Line i is indented by i spaces and opens a brace, so scopes and indentation levels deepen
    // together, one per line, and both pass their caps.
    for (int i = 0; i < depth; ++i) text += std::string(i, ' ') + "x {\n";
    for (int i = depth; i-- > 0;) text += std::string(i, ' ') + "}\n";
    demo_text demo(text);
    for (style const& s : styles) {
        SCOPED_TRACE(s.name);
        FoldingRules rules(demo.store.get());
        rules.set_mode(s.mode);
        storage_token_walk walk(*demo.storage, demo.storage->size());
        std::vector<foldable_region> const all = rules.foldable_regions(tab_size, walk, 0, demo.storage->size(), {});
        // Indexed by the region kind below, so the order of the two counts has to follow the
        // values of scope_fold_region and indentation_fold_region.
        size_t const kinds[2] = {
            size_t(std::count_if(all.begin(), all.end(), [](auto const& r) { return r.kind == scope_fold_region; })),
            size_t(std::count_if(all.begin(), all.end(), [](auto const& r) { return r.kind == indentation_fold_region; }))};
        // Every level up to the cap opens, none deeper.
        EXPECT_EQ(kinds[scope_fold_region], s.mode == fold_force_indentation ? 0u : FoldingRules::max_open_levels);
        // Outside forced indentation the count is zero even past the cap. Each level up to the cap
        // has a header that opened a scope, and by the line where scopes stop opening, the levels
        // are full as well.
        EXPECT_EQ(kinds[indentation_fold_region], s.mode == fold_force_indentation ? FoldingRules::max_open_levels : 0u);
        // Only a lower bound is checked for the outermost region, whose closing brace lies beyond
        // more nesting than the caps allow; an answer of -1 would fail.
        EXPECT_GE(rules.region_end(tab_size, walk, all.front().begin), all.front().begin);
    }
}

}  // namespace
