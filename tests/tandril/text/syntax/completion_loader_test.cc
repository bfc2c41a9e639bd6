// The completion files store: how a file's entries read (plain triggers,
// kind names and three-element kinds, dropped elements), which selectors
// apply where, the subsequence rule for typed prefixes against a Python
// model, a file that does not parse, and reloads that arrive while a load
// is pending.

#include "tandril/text/syntax/completion_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "tandril/text/lexer/scope_name.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/completion_test_loader.h"

namespace {

// Delivers what was posted to the main queue, and what that posts, a few
// rounds deep.
void drain() {
    // Each round queues a marker and runs the main queue until the marker has run. Work posted by
    // a callback can land behind that marker, so a chain of callbacks that post one another needs
    // more than one round.
    for (int round = 0; round < 4; ++round) {
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        // A failed ASSERT returns from drain alone. The caller, be it a test or the constructor of
        // store_world, carries on with the failure recorded.
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
    }
}

// Plain strings let the tables below fill this by position, so the order of the fields is part of
// every table row: trigger, annotation, details, contents, kind, letter, display name.
struct expected_entry {
    std::string trigger;
    std::string annotation;
    std::string details;
    std::string contents;
    symbol_kind kind;
    char32_t letter;
    std::string kind_name;
};

// Expected and actual entries both pass through this one format, so a mismatch prints as readable
// text. The letter is shown as its code point: a plain "print" ends in "letter 115|Snippet", since
// U's' is 115, and a letter of 0 means there is none.
std::string describe(std::string const& trigger, std::string const& annotation, std::string const& details,
                     std::string const& contents, symbol_kind kind, char32_t letter, std::string const& kind_name) {
    return trigger + "|" + annotation + "|" + details + "|" + contents + "|kind " +
           std::to_string(static_cast<int>(kind)) + "|letter " + std::to_string(static_cast<uint32_t>(letter)) + "|" +
           kind_name;
}

std::string describe(completion_file_entry const& e) {
    return describe(e.trigger.str(), e.annotation.str(), e.details.str(), e.contents.str(), e.kind, e.kind_letter,
                    e.kind_name.str());
}

std::string describe(expected_entry const& e) {
    return describe(e.trigger, e.annotation, e.details, e.contents, e.kind, e.letter, e.kind_name);
}

using file_map = std::map<std::string, std::string>;

// Holds a store whose first load has already finished. The files must be in the loader before the
// store is built, because construction starts the load and the drain then completes it.
struct store_world {
    explicit store_world(file_map files) {
        resources.files = std::move(files);
        store = std::make_unique<completion_loader>(&resources);
        drain();
    }
    // The store goes first and the queue is run afterwards, while the loader is still alive, so
    // callbacks left over from one test do not run in the next.
    ~store_world() {
        store.reset();
        drain();
    }

    // Besides listing full descriptions, this runs the store's own consistency check after the
    // query; an empty string from it means no complaint.
    std::vector<std::string> found(std::string const& prefix, std::string const& scope) {
        std::vector<completion_file_entry> entries;
        store->completions_for(prefix, *names.intern(scope), &entries);
        EXPECT_EQ(check_completion_loader(*store), "");
        std::vector<std::string> described;
        for (completion_file_entry const& e : entries) described.push_back(describe(e));
        return described;
    }
    // Gives the trigger texts in the order the store returned them, duplicates included, for tests
    // where the other fields do not matter.
    std::vector<std::string> triggers(std::string const& prefix, std::string const& scope) {
        std::vector<completion_file_entry> entries;
        store->completions_for(prefix, *names.intern(scope), &entries);
        std::vector<std::string> found;
        for (completion_file_entry const& e : entries) found.push_back(e.trigger.str());
        return found;
    }

    // Declared before the store because the store keeps a pointer to it: members are destroyed in
    // reverse order, so the loader outlives its user.
    completion_test::loader resources;
    std::unique_ptr<completion_loader> store;
    ScopeNameTable names;
};

// The kind an entry gets when it names none or none that can be used; the tables pair it with the
// letter s and the display name "Snippet".
constexpr symbol_kind snippet = symbol_kind::snippet;

// One row is the whole text of a single completions file, the scope to ask at, and the entries due
// in file order. An empty list means that nothing may be offered.
struct entry_case {
    char const* name;
    char const* file;
    char const* scope;
    std::vector<expected_entry> expected;
};

TEST(CompletionLoader, ReadsEachElementOfAFile) {
    // In a three-element kind the parts are judged separately. ["type", "", 5] keeps the kind,
    // takes its usual letter t and has no display name. An unknown kind still counts as ambiguous
    // if a letter or a label is given, as in ["nothing", "q", 5]; only when all three parts are
    // useless, as in ["nothing", "", 5], does the entry become a snippet.
    std::vector<entry_case> const cases = {
        {"a plain string is a snippet",
         R"({"scope": "source.python", "completions": ["print"]})",
         "source.python",
         {{"print", "", "", "", snippet, U's', "Snippet"}}},
        {"a plain string is offered only where the selector matches",
         R"({"scope": "source.python", "completions": ["print"]})",
         "text.plain",
         {}},
        {"a selector matches a deeper scope",
         R"({"scope": "source.python", "completions": ["print"]})",
         "source.python string.quoted",
         {{"print", "", "", "", snippet, U's', "Snippet"}}},
        {"no scope applies everywhere",
         R"({"completions": ["print"]})",
         "text.plain markup.heading",
         {{"print", "", "", "", snippet, U's', "Snippet"}}},
        {"every text of an object",
         R"({"completions": [{"trigger": "fn", "annotation": "def", "details": "<b>d</b>", "contents": "def $1:"}]})",
         "source.x",
         {{"fn", "def", "<b>d</b>", "def $1:", snippet, U's', "Snippet"}}},
        {"a three-element kind",
         R"({"completions": [{"trigger": "len", "kind": ["function", "λ", "Built-in"]}]})",
         "source.x",
         {{"len", "", "", "", symbol_kind::function, U'λ', "Built-in"}}},
        {"a kind name gives its letter and no display name",
         R"({"completions": [{"trigger": "if", "kind": "keyword"}, {"trigger": "red", "kind": "color_redish"}]})",
         "source.x",
         {{"if", "", "", "", symbol_kind::keyword, U'k', ""}, {"red", "", "", "", symbol_kind::color_redish, 0, ""}}},
        {"the kind snippet by name is named Snippet",
         R"({"completions": [{"trigger": "for", "kind": "snippet"}]})",
         "source.x",
         {{"for", "", "", "", snippet, U's', "Snippet"}}},
        {"an unknown kind name falls back to snippet",
         R"({"completions": [{"trigger": "x", "kind": "Keyword"}, {"trigger": "y", "kind": 3}]})",
         "source.x",
         {{"x", "", "", "", snippet, U's', "Snippet"}, {"y", "", "", "", snippet, U's', "Snippet"}}},
        {"three elements: the parts that count",
         R"({"completions": [
               {"trigger": "a", "kind": ["type", "", 5]},
               {"trigger": "b", "kind": ["nothing", "q", 5]},
               {"trigger": "c", "kind": ["nothing", "", "Label"]},
               {"trigger": "d", "kind": ["nothing", "", 5]},
               {"trigger": "e", "kind": ["variable", "", "Local"]}]})",
         "source.x",
         {{"a", "", "", "", symbol_kind::type, U't', ""},
          {"b", "", "", "", symbol_kind::ambiguous, U'q', ""},
          {"c", "", "", "", symbol_kind::ambiguous, 0, "Label"},
          {"d", "", "", "", snippet, U's', "Snippet"},
          {"e", "", "", "", symbol_kind::variable, U'v', "Local"}}},
        {"a kind array of another length is no kind",
         R"({"completions": [{"trigger": "a", "kind": ["function", "f"]}]})",
         "source.x",
         {{"a", "", "", "", snippet, U's', "Snippet"}}},
        {"no trigger, an empty one and other element types are dropped",
         R"({"completions": [{"contents": "x"}, {"trigger": ""}, {"trigger": 7}, "", 3, null, ["a"], "kept"]})",
         "source.x",
         {{"kept", "", "", "", snippet, U's', "Snippet"}}},
        {"texts of another type read as empty",
         R"({"completions": [{"trigger": "t", "annotation": 1, "details": [], "contents": {}}]})",
         "source.x",
         {{"t", "", "", "", snippet, U's', "Snippet"}}},
        {"comments and a trailing comma are allowed",
         "// header\n{\"completions\": [\"a\", /* b */ \"c\",],}\n",
         "source.x",
         {{"a", "", "", "", snippet, U's', "Snippet"}, {"c", "", "", "", snippet, U's', "Snippet"}}},
        {"no completions array contributes nothing",
         R"({"scope": "source.x", "completions": {"trigger": "a"}})",
         "source.x",
         {}},
        {"a top level that is no object contributes nothing",
         R"(["a", "b"])",
         "source.x",
         {}},
    };
    for (entry_case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps entries of one file from showing up in the next. The
        // empty prefix used below filters nothing out, so the comparison covers the number and
        // order of entries too.
        store_world world(file_map{{"Packages/A/A.corvane-completions", c.file}});
        std::vector<std::string> expected;
        for (expected_entry const& e : c.expected) expected.push_back(describe(e));
        EXPECT_EQ(world.found("", c.scope), expected);
    }
}

TEST(CompletionLoader, KeepsFileOrderWithinASelectorAndSelectorsInKeyOrder) {
    // A and C share the selector "source.c", so their entries join in path order. B has no scope
    // and its empty selector sorts first, which puts b1 ahead of a1 although its file comes later.
    // E holds a valid array but its file name is not that of a completions file, so it is ignored.
    store_world world(file_map{
        {"Packages/A/A.corvane-completions", R"({"scope": "source.c", "completions": ["a1", "a2"]})"},
        {"Packages/B/B.corvane-completions", R"({"completions": ["b1"]})"},
        {"Packages/C/C.corvane-completions", R"({"scope": "source.c", "completions": ["c1"]})"},
        {"Packages/D/D.corvane-completions", R"({"scope": "source.c - string", "completions": ["d1"]})"},
        {"Packages/E/other.json", R"({"completions": ["not a completions file"]})"},
    });
    EXPECT_EQ(world.triggers("", "source.c"), (std::vector<std::string>{"b1", "a1", "a2", "c1", "d1"}));
    // The selector "source.c - string" excludes string scopes, so d1 drops out here while the
    // plain "source.c" entries stay.
    EXPECT_EQ(world.triggers("", "source.c string.quoted"), (std::vector<std::string>{"b1", "a1", "a2", "c1"}));
    EXPECT_EQ(world.triggers("", "source.python"), (std::vector<std::string>{"b1"}));
}

TEST(CompletionLoader, MatchesTypedPrefixesAsSubsequences) {
    store_world world(file_map{{"Packages/A/A.corvane-completions", R"({"completions": ["print", "Ärger"]})"}});
    struct prefix_case {
        char const* prefix;
        std::vector<std::string> expected;
    };
    // Letters must appear in the trigger in the typed order, gaps allowed and case ignored. "pt"
    // finds p and then t in "print"; "tp" fails because no p follows the t; "prints" fails for
    // want of an s. Accents are not folded, so "ae" does not find "Ärger".
    std::vector<prefix_case> const cases = {
        {"pt", {"print"}},   {"PR", {"print"}},      {"tp", {}},         {"", {"print", "Ärger"}},
        {"print", {"print"}}, {"prints", {}},        {"PRINT", {"print"}}, {"r", {"print", "Ärger"}},
        {"äg", {"Ärger"}},   {"ÄR", {"Ärger"}},      {"ae", {}},
    };
    for (prefix_case const& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(world.triggers(c.prefix, "source.x"), c.expected);
    }
}

// Triggers and prefixes drawn from letters in both cases (Latin, Greek,
// Cyrillic) and a few others; Python lower-cases them one code point at a
// time, as the store compares them.
TEST(CompletionLoader, SubsequenceRuleAgreesWithAPythonModel) {
    // Whole characters rather than bytes, so random words stay valid UTF-8. None of them is a
    // quote, backslash, tab or newline: json_list does not escape, and the compared output uses
    // tabs and newlines as separators.
    std::vector<std::string> const letters = {"a", "b", "P", "r", "R", "t", "É", "é", "Σ", "σ", "Ж", "ж", "_", "1"};
    // A fixed seed repeats the same words from run to run. The generator is shared by all calls of
    // word, so changing the order or number of draws changes the later words.
    std::mt19937 random(20261227);
    auto word = [&](int shortest, int longest) {
        std::string text;
        int const length = std::uniform_int_distribution<int>(shortest, longest)(random);
        for (int i = 0; i < length; ++i) {
            text += letters[std::uniform_int_distribution<unsigned long>(0, letters.size() - 1)(random)];
        }
        return text;
    };
    std::vector<std::string> triggers;
    // At least one letter, because the store drops an empty trigger while the model would keep it.
    for (int i = 0; i < 300; ++i) triggers.push_back(word(1, 9));
    std::vector<std::string> prefixes;
    // A length of zero is allowed here: an empty prefix must match every trigger on both sides.
    for (int i = 0; i < 150; ++i) prefixes.push_back(word(0, 4));

    auto json_list = [](std::vector<std::string> const& texts) {
        std::string list = "[";
        // A size above 1 means that something already follows the opening bracket, so a comma is
        // due; two texts a and b give ["a","b"].
        for (std::string const& text : texts) list += (list.size() > 1 ? ",\"" : "\"") + text + "\"";
        return list + "]";
    };
    store_world world(file_map{{"Packages/A/A.corvane-completions", "{\"completions\": " + json_list(triggers) + "}"}});

    // One line per prefix with the matches joined by tabs. A prefix without matches still adds an
    // empty line, as the model's print does, which keeps the two outputs aligned.
    std::string ours;
    for (std::string const& prefix : prefixes) {
        std::vector<std::string> const matched = world.triggers(prefix, "source.x");
        for (unsigned long i = 0; i < matched.size(); ++i) ours += (i ? "\t" : "") + matched[i];
        ours += "\n";
    }
    // The model searches a single iterator, and each "c in rest" consumes it up to the match. The
    // next letter is therefore looked for only after the previous one, and a repeated letter needs
    // a second occurrence.
    std::string const theirs = test_support::run_python(R"(
import json, sys
data = json.load(sys.stdin)
def lowered(text):
    return [c.lower() for c in text]
def contains(trigger, prefix):
    rest = iter(lowered(trigger))
    return all(c in rest for c in lowered(prefix))
for prefix in data["prefixes"]:
    print("\t".join(t for t in data["triggers"] if contains(t, prefix)))
)",
                                                        "{\"triggers\": " + json_list(triggers) +
                                                            ", \"prefixes\": " + json_list(prefixes) + "}");
    EXPECT_EQ(ours, theirs);
}

TEST(CompletionLoader, LogsAFileThatDoesNotParseAndLoadsTheOthers) {
    // Must exist before the world, whose constructor runs the load that writes the message.
    test_support::log_lines log;
    store_world world(file_map{
        {"Packages/A/A.corvane-completions", R"({"completions": ["alpha"]})"},
        {"Packages/B/B.corvane-completions", "{\"completions\": [\n  \"beta\" \"gamma\"]}"},
        {"Packages/C/C.corvane-completions", R"({"completions": ["delta"]})"},
    });
    // B lacks a comma between its two strings. The whole file is dropped, including "beta" before
    // the fault, and its neighbours on both sides still load.
    EXPECT_EQ(world.triggers("", "source.x"), (std::vector<std::string>{"alpha", "delta"}));
    std::vector<std::string> const reported = log.containing("Error loading completion");
    // Fatal, because the next checks index the first line.
    ASSERT_EQ(reported.size(), 1u);
    std::string const lead = "Error loading completion: Error trying to parse file: ";
    EXPECT_EQ(reported[0].substr(0, lead.size()), lead);
    // Lines and columns are shown 1-based: the fault is on the second line.
    EXPECT_NE(reported[0].find(" in Packages/B/B.corvane-completions:2:"), std::string::npos) << reported[0];
}

TEST(CompletionLoader, FindsNothingUntilTheFirstLoadIsIn) {
    completion_test::loader resources;
    resources.files["Packages/A/A.corvane-completions"] = R"({"completions": ["alpha"]})";
    // Built directly rather than through store_world, which would finish the load before the first
    // query could be made.
    completion_loader store(&resources);
    ScopeNameTable names;
    std::vector<completion_file_entry> entries;
    store.completions_for("", *names.intern("source.x"), &entries);
    EXPECT_TRUE(entries.empty());
    drain();
    store.completions_for("", *names.intern("source.x"), &entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].trigger.str(), "alpha");
}

TEST(CompletionLoader, ServesTheLastOfTwoSavesInQuickSuccession) {
    char const path[] = "Packages/A/A.corvane-completions";
    store_world world(file_map{{path, R"({"completions": ["first"]})"}});
    ASSERT_EQ(world.triggers("", "source.x"), std::vector<std::string>{"first"});
    // The first load has already searched, so the searches are counted as a difference from here.
    int const searches = world.resources.searches;

    // The second and third saves land while the load of the second is
    // still reading.
    world.resources.save(path, R"({"completions": ["second"]})");
    // A read takes its bytes when it is asked for, so a load already under way cannot see this
    // save. It has to be remembered and answered by another load, or "second" would stay in place.
    world.resources.save(path, R"({"completions": ["third"]})");
    world.resources.save(path, R"({"completions": ["fourth"]})");
    // Nothing has been drained yet, so the finished load is still what queries see; a pending
    // reload does not empty the store.
    EXPECT_EQ(world.triggers("", "source.x"), std::vector<std::string>{"first"});
    drain();
    EXPECT_EQ(world.triggers("", "source.x"), std::vector<std::string>{"fourth"});
    // One load for the first save and one for everything after it.
    EXPECT_EQ(world.resources.searches - searches, 2);
}

TEST(CompletionLoader, ReloadsOnlyForCompletionFiles) {
    store_world world(file_map{{"Packages/A/A.corvane-completions", R"({"completions": ["a"]})"}});
    int const searches = world.resources.searches;
    world.resources.save("Packages/A/Main.corvane-settings", "{}");
    drain();
    // Saving a settings file must not even cause a search, let alone a reload.
    EXPECT_EQ(world.resources.searches, searches);
    world.resources.save("Packages/B/B.corvane-completions", R"({"completions": ["b"]})");
    drain();
    EXPECT_EQ(world.triggers("", "source.x"), (std::vector<std::string>{"a", "b"}));
    // Removed without an announcement. The save of B that follows triggers a reload that lists the
    // files afresh, so A's entry must vanish too and not linger from the earlier load.
    world.resources.files.erase("Packages/A/A.corvane-completions");
    world.resources.save("Packages/B/B.corvane-completions", R"({"completions": ["b2"]})");
    drain();
    EXPECT_EQ(world.triggers("", "source.x"), std::vector<std::string>{"b2"});
}

TEST(CompletionLoader, AStoreDestroyedDuringALoadIsLeftAlone) {
    completion_test::loader resources;
    resources.files["Packages/A/A.corvane-completions"] = R"({"completions": ["alpha"]})";
    auto store = std::make_unique<completion_loader>(&resources);
    // No drain comes before this, so the reads of the first load are still outstanding when the
    // store goes.
    store.reset();
    // The store must have unregistered itself, or the loader would keep a pointer to a destroyed
    // listener.
    EXPECT_TRUE(resources.listeners.empty());
    // The reads still arrive; their operation must not reach the store.
    drain();
}

}  // namespace
