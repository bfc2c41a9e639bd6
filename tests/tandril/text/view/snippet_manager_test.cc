// The snippet files and the manager: team-written fixtures read against a
// Python reading of the same files, the error texts, the tab-trigger
// lookup, ignore patterns and files changing before, during and after a
// load.

#include "tandril/text/view/snippet_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/parse_snippet_file.h"
#include "tandril/text/view/snippet_for_tab_trigger.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/completion_test_loader.h"

namespace {

using file_map = std::map<std::string, std::string>;

// Each round posts a task and runs the main queue until that task has run. Repeating it gives work
// that posts more work a chance to finish as well. A failed assertion leaves just this function,
// so the calling test carries on.
void drain() {
    for (int round = 0; round < 4; ++round) {
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
    }
}

std::string fixtures_dir() { return test_support::source_dir() + "/tests/tandril/text/view/fixtures/snippets"; }

// Opened as binary so that the line endings in a fixture reach the reader unchanged.
std::string read_bytes(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every fixture under "Packages/Team/".
file_map fixture_files() {
    // A directory is listed in no particular order; the map sorts the files by path, so runs agree
    // with each other.
    file_map files;
    for (auto const& entry : std::filesystem::directory_iterator(fixtures_dir())) {
        files["Packages/Team/" + entry.path().filename().string()] = read_bytes(entry.path());
    }
    return files;
}

// Runs the manager on files held in memory. A test either calls load() or fills the resources
// itself when it needs to act before, during or instead of the load.
class SnippetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_plist_keys();
        set_notification_manager(new NotificationManager(true));
    }
    // The manager goes first, while the queue and the notification manager are still there. The
    // drain then runs whatever it left queued, and the notification manager is destroyed last.
    void TearDown() override {
        manager.reset();
        drain();
        destroy_notification_manager();
    }
    void load(file_map files) {
        resources.files = std::move(files);
        manager = std::make_unique<SnippetManager>(&resources);
        manager->load_all();
        // The load is finished on the main queue, so its snippets can be looked up after this
        // drain and not before. The consistency check that follows returns an empty string when it
        // finds nothing wrong.
        drain();
        EXPECT_EQ(check_snippet_manager(*manager), "");
    }
    std::vector<std::string> paths_for_scope(std::string const& scope) {
        std::vector<Snippet const*> found;
        manager->snippets_for_scope(scope, &found);
        std::vector<std::string> paths;
        for (Snippet const* snippet : found) paths.push_back(snippet->path.str());
        return paths;
    }
    std::string content(std::string const& path) {
        std::u32string body;
        if (!manager->content_for_path(path, &body)) return "<none>";
        return convert_utf32_to_utf8(body);
    }
    void announce_removed(std::string const& path) {
        // The file is taken away before the listeners hear of it, so one that tries to read it
        // finds it gone.
        resources.files.erase(path);
        resources.listeners.deliver({{test_support::change_kind::removed, path}});
    }

    test_support::log_lines log;
    // Declared before the manager, which holds its address, so that it is destroyed after it.
    completion_test::loader resources;
    std::unique_ptr<SnippetManager> manager;
};

// A reading of each fixture by Python's own XML and property-list parsers:
// path, description, content, trigger and scope as JSON, for the files
// that give a snippet.
constexpr char const python_reader[] = R"(
import json, os, plistlib, sys
import xml.etree.ElementTree as ET
folder = sys.argv[1]
out = {}
for name in sorted(os.listdir(folder)):
    data = open(os.path.join(folder, name), 'rb').read()
    stem = os.path.splitext(name)[0]
    try:
        if name.lower().endswith('.tmsnippet'):
            root = plistlib.loads(data)
            if not isinstance(root, dict): continue
            fields = [root.get(k, '') for k in ('name', 'content', 'tabTrigger', 'scope')]
            if not all(isinstance(f, str) for f in fields): continue
            name_, content, trigger, scope = fields
        else:
            root = ET.fromstring(data)
            def text(tag):
                element = root.find(tag)
                return '' if element is None or element.text is None else element.text
            content = text('content').replace('\r\n', '\n').replace('\r', '\n')
            if content.startswith('\n'): content = content[1:]
            if content.endswith('\n'): content = content[:-1]
            if not content: continue
            name_, trigger, scope = text('description'), text('tabTrigger'), text('scope')
    except Exception:
        continue
    out['Packages/Team/' + name] = [name_ or stem, content, trigger, scope]
print(json.dumps(out, sort_keys=True))
)";

// Python reads the fixture folder on its own for the expected side. Both sides are then printed by
// the same JSON writer with sorted keys, so a plain string comparison is enough.
TEST_F(SnippetManagerTest, fixtures_read_as_python_reads_them) {
    // Read one by one: the search for "*.tmSnippet" does not find the file
    // whose extension is in capitals, but the reader takes it as a list.
    std::vector<snippet_ptr> records;
    for (auto const& [path, bytes] : fixture_files()) {
        // A file that gives no snippet yields a null pointer and is left out, as the Python reader
        // leaves it out with "continue".
        if (snippet_ptr s = parse_snippet_xml(path, bytes)) records.push_back(std::move(s));
    }
    // These pointers borrow from the records, which own the snippets and must stay alive until the
    // rows are written.
    std::vector<Snippet const*> all;
    for (snippet_ptr const& s : records) all.push_back(s.get());
    std::string const expected = test_support::run_python(python_reader, {}, {fixtures_dir()});
    // Our records as the same JSON, written by Python so that the quoting agrees.
    std::string rows;
    for (Snippet const* s : all) {
        // Each text ends in a NUL, which XML text cannot contain, so line feeds and quotes need no
        // escaping. The order is path, description, content, scope and, on the next line, the
        // trigger, which is kept in UTF-32 and has to be converted first.
        for (substring text : {s->path, s->description, s->content, s->scope}) rows += text.str() + '\0';
        rows += convert_utf32_to_utf8(s->tab_trigger) + '\0';
    }
    // The final NUL makes split() return one empty part at the end, which [:-1] removes; without
    // that the count would not be a multiple of five. The trigger is moved before the scope here
    // to match the expected rows.
    std::string const ours = test_support::run_python(
        "import json, sys\n"
        "parts = sys.stdin.buffer.read().decode().split('\\0')[:-1]\n"
        "out = {}\n"
        "for i in range(0, len(parts), 5):\n"
        "    path, name, content, scope, trigger = parts[i:i + 5]\n"
        "    out[path] = [name, content, trigger, scope]\n"
        "print(json.dumps(out, sort_keys=True))\n",
        rows);
    EXPECT_EQ(ours, expected);
    // The same records come through a whole load.
    load(fixture_files());
    EXPECT_EQ(content("Packages/Team/trimmed-word.corvane-snippet"), "word");
    // One line feed is removed at the start of the content, not all of them, so the second break
    // is part of the snippet.
    EXPECT_EQ(content("Packages/Team/two-breaks.corvane-snippet"), "\nafter two breaks");
    // A property list with empty content still gives a snippet, whereas the XML form with nothing
    // between its breaks is rejected in the test below.
    EXPECT_EQ(content("Packages/Team/empty-content.tmSnippet"), "");
}

TEST_F(SnippetManagerTest, every_bad_file_is_reported_and_skipped) {
    load(fixture_files());
    // Start, path and end of a message are checked separately, which leaves the XML parser's own
    // wording in the middle free to differ.
    struct row {
        std::string path;
        std::string message_start;
        std::string message_end;
    };
    row const rows[] = {
        {"Packages/Team/broken.corvane-snippet", "Error parsing snippet xml: Error parsing plist xml: ",
         " in file Packages/Team/broken.corvane-snippet on line: 4 in file :-1:-1"},
        {"Packages/Team/only-break.corvane-snippet", "No content for snippet Packages/Team/only-break.corvane-snippet",
         ""},
        {"Packages/Team/array-root.tmSnippet",
         "Error parsing snippet: Expected dictionary in file Packages/Team/array-root.tmSnippet", ""},
        {"Packages/Team/number-trigger.tmSnippet",
         "Error parsing snippet: Wrong type for key tabTrigger expected string in file "
         "Packages/Team/number-trigger.tmSnippet",
         ""},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(content(r.path), "<none>");
        auto const lines = log.containing(r.message_start);
        bool found = false;
        for (std::string const& line : lines) {
            // The length is compared first because the subtraction after it is unsigned: for a
            // line shorter than the ending it would wrap to a huge offset and compare() would
            // throw. An empty ending matches any line.
            bool const ends = line.size() >= r.message_end.size() &&
                              line.compare(line.size() - r.message_end.size(), r.message_end.size(),
                                           r.message_end) == 0;
            // All the parts must be found in one line; a start from one message and a path from
            // another do not count.
            found = found || (line.find(r.path) != std::string::npos && ends);
        }
        EXPECT_TRUE(found) << "no message starting \"" << r.message_start << "\" and ending \"" << r.message_end
                           << "\"; lines naming the file: " << testing::PrintToString(log.containing(r.path));
    }
    // This file is the exception among those without a snippet: it is skipped without a message.
    EXPECT_TRUE(log.containing("no-element").empty());
    EXPECT_EQ(content("Packages/Team/no-element.corvane-snippet"), "<none>");
}

// The trigger and scope go into the XML unescaped, so they must not contain "<" or "&". With the
// scope left empty the snippet is found in text.plain, which most of the lookups below rely on.
std::string xml_snippet(std::string const& trigger, std::string const& scope = "") {
    return "<snippet><content>body of " + trigger + "</content><tabTrigger>" + trigger + "</tabTrigger><scope>" +
           scope + "</scope></snippet>";
}

struct trigger_case {
    char const* name;
    std::vector<std::string> texts;  // the line before each caret
    char const* expected;            // the chosen path, or "" for none
    bool ambiguous;
};

TEST_F(SnippetManagerTest, tab_trigger_lookup) {
    // The two lengths stand on either side of the longest trigger that can be found. They use
    // different letters so that neither line can match the other's trigger.
    std::string const long64(64, 'q');
    std::string const long65(65, 'z');
    load({
        {"Packages/T/a-for.corvane-snippet", xml_snippet("for")},
        {"Packages/T/b-xfor.corvane-snippet", xml_snippet("xfor")},
        {"Packages/T/c-dup.corvane-snippet", xml_snippet("dup")},
        {"Packages/T/d-dup.corvane-snippet", xml_snippet("dup")},
        {"Packages/T/e-ab.corvane-snippet", xml_snippet("ab")},
        {"Packages/T/f-dot.corvane-snippet", xml_snippet(".cd")},
        {"Packages/T/g-64.corvane-snippet", xml_snippet(long64)},
        {"Packages/T/h-65.corvane-snippet", xml_snippet(long65)},
        {"Packages/T/i-only-c.corvane-snippet", xml_snippet("cc", "source.c")},
    });
    // The dot is one of the separators, which makes ".cd" a trigger that begins with one. Such a
    // trigger may follow a letter directly, while "ab" after "x" is refused.
    std::u32string const separators = U"./\\()\"'-:,;<>~!@#$%^&*|+=[]{}`?";
    // Carets vote: one without a trigger before it is passed over, those that find the same
    // snippet agree, and two that find different ones cancel the result. For "xfor" both "for" and
    // "xfor" end at the caret; the longer wins, and "for" would be refused anyway because "x"
    // stands before it.
    trigger_case const cases[] = {
        {"the longer of two nested triggers wins", {"xfor"}, "Packages/T/b-xfor.corvane-snippet", false},
        {"the shorter after a space", {"a for"}, "Packages/T/a-for.corvane-snippet", false},
        {"identical triggers: the later path, ambiguous", {"dup"}, "Packages/T/d-dup.corvane-snippet", true},
        {"at the start of the line", {"ab"}, "Packages/T/e-ab.corvane-snippet", false},
        {"after a space", {"x ab"}, "Packages/T/e-ab.corvane-snippet", false},
        {"after a word separator", {"f(ab"}, "Packages/T/e-ab.corvane-snippet", false},
        {"directly after a letter", {"xab"}, "", false},
        {"a trigger starting with a separator after a letter", {"x.cd"}, "Packages/T/f-dot.corvane-snippet", false},
        {"a 64-character trigger filling the window", {"word " + long64}, "Packages/T/g-64.corvane-snippet", false},
        {"a 65-character trigger never fits", {long65}, "", false},
        {"a snippet for another scope", {"cc"}, "", false},
        {"one caret after a trigger, one in plain text", {"plain", "ab"}, "Packages/T/e-ab.corvane-snippet", false},
        {"two carets choosing different snippets", {"ab", " for"}, "", false},
        {"two carets choosing the same snippet", {"ab", "(ab"}, "Packages/T/e-ab.corvane-snippet", false},
    };
    for (trigger_case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u32string> lines;
        // The lines are filled in completely before any caret is made from them, so the strings do
        // not move while the carets are in use.
        for (std::string const& text : c.texts) lines.push_back(convert_utf8_to_utf32(text));
        std::vector<tab_trigger_caret> carets;
        for (std::u32string const& line : lines) carets.push_back({true, line, "text.plain"});
        // Starts out as the opposite of the expected answer, so the check passes only if the
        // lookup has written the flag itself, for false as well as true.
        bool ambiguous = !c.ambiguous;
        Snippet const* found = snippet_for_tab_trigger(carets, separators, *manager, &ambiguous);
        EXPECT_EQ(found ? found->path.str() : "", c.expected);
        // The flag is compared just for rows that find a snippet; the test demands nothing of it
        // when there is none.
        if (found) {
            EXPECT_EQ(ambiguous, c.ambiguous);
        }
    }
    // A selection that is not empty is passed over.
    std::u32string const line = U"ab";
    // The same text with a caret chooses e-ab above; the false in front, which marks a selection
    // that is not empty, is all that differs.
    std::vector<tab_trigger_caret> selected{{false, line, "text.plain"}};
    EXPECT_EQ(snippet_for_tab_trigger(selected, separators, *manager, nullptr), nullptr);
    // The other scope sees its own snippet.
    std::u32string const c_line = U"cc";
    // "cc" found nothing in text.plain above. With source.c as the scope at the caret the same
    // text finds the snippet.
    std::vector<tab_trigger_caret> in_c{{true, c_line, "source.c"}};
    Snippet const* found = snippet_for_tab_trigger(in_c, separators, *manager, nullptr);
    EXPECT_EQ(found ? found->path.str() : "", "Packages/T/i-only-c.corvane-snippet");
}

TEST_F(SnippetManagerTest, tab_trigger_lookup_in_a_view) {
    load({
        {"Packages/T/a-ab.corvane-snippet", xml_snippet("ab")},
        {"Packages/T/b-cd.corvane-snippet", xml_snippet("cd")},
    });
    SyntaxLoader syntaxes;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &syntaxes, nullptr, nullptr, nullptr));
    // Lines "q", "ab", "xcd" and " cd"; their ends are at 1, 4, 8 and 12.
    buffer->insert(0, U"q\nab\nxcd\n cd", true, true);
    struct row {
        // Here the line before each caret, the separators and the scope have to come from the view
        // itself, where the test above supplied them by hand.
        char const* name;
        std::vector<SelectionRegion> regions;
        char const* expected;
    };
    // At 8 the caret follows "xcd", and the letter before "cd" rules the trigger out; at 12 a
    // space stands there and it is accepted. So the fourth row has one caret that finds nothing
    // and one that decides, while in the last row 4 finds "ab" and 12 finds "cd", which disagree.
    row const rows[] = {
        {"a trigger at the start of a later line", {{4, 4}}, "Packages/T/a-ab.corvane-snippet"},
        {"a trigger after a letter", {{8, 8}}, ""},
        {"a selection over the trigger", {{2, 4}}, ""},
        {"a caret in plain text beside one after a trigger", {{8, 8}, {12, 12}}, "Packages/T/b-cd.corvane-snippet"},
        {"carets choosing different snippets", {{4, 4}, {12, 12}}, ""},
    };
    SP<TextBufferView> view = buffer->create_view(nullptr, true);
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        // One view serves all rows, so the regions of the previous row have to go before the new
        // ones are added.
        view->edit_selection().clear();
        view->edit_selection().add_all(r.regions);
        Snippet const* found = snippet_for_tab_trigger(*view, *manager, nullptr);
        EXPECT_EQ(found ? found->path.str() : "", r.expected);
    }
}

TEST_F(SnippetManagerTest, completion_prefixes) {
    load({
        {"Packages/T/a.corvane-snippet", xml_snippet("print")},
        {"Packages/T/b.corvane-snippet", xml_snippet("Printf")},
        {"Packages/T/c.corvane-snippet", "<snippet><content>no trigger</content></snippet>"},
    });
    struct row {
        char const* prefix;
        bool exact;
        std::vector<std::string> expected;
    };
    // Without the exact flag the letters need only occur in order and case is ignored: "pt" fits
    // p-r-i-n-t, "PR" fits both triggers and "tp" neither. An empty prefix gives each snippet that
    // has a trigger, so c stays out. With the flag the whole trigger must be equal, case included,
    // which is why "Print" finds neither "print" nor "Printf".
    row const rows[] = {
        {"pt", false, {"Packages/T/a.corvane-snippet", "Packages/T/b.corvane-snippet"}},
        {"PR", false, {"Packages/T/a.corvane-snippet", "Packages/T/b.corvane-snippet"}},
        {"tp", false, {}},
        {"", false, {"Packages/T/a.corvane-snippet", "Packages/T/b.corvane-snippet"}},
        {"print", true, {"Packages/T/a.corvane-snippet"}},
        {"Print", true, {}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.prefix);
        std::vector<Snippet const*> found;
        manager->snippets_for_completion(r.prefix, "text.plain", r.exact, &found);
        std::vector<std::string> paths;
        for (Snippet const* s : found) paths.push_back(s->path.str());
        EXPECT_EQ(paths, r.expected);
    }
}

TEST_F(SnippetManagerTest, ignore_patterns_with_and_without_the_packages_folder) {
    load({
        {"Packages/A/one.corvane-snippet", xml_snippet("one")},
        {"Packages/A/two.tmSnippet", "<plist><dict><key>content</key><string>2</string></dict></plist>"},
        {"Packages/B/one.corvane-snippet", xml_snippet("one")},
    });
    // Both spellings name the same files, with or without the leading folder, and must give the
    // same result.
    for (std::vector<std::string> patterns :
         {std::vector<std::string>{"A/*"}, std::vector<std::string>{"Packages/A/*"}}) {
        manager->set_ignored_patterns(patterns);
        EXPECT_EQ(check_snippet_manager(*manager), "");
        EXPECT_EQ(paths_for_scope("text.plain"), std::vector<std::string>{"Packages/B/one.corvane-snippet"});
        // Ignored snippets stay loaded.
        EXPECT_EQ(content("Packages/A/one.corvane-snippet"), "body of one");
    }
    // New patterns replace the old ones instead of adding to them, so the first snippet in folder
    // A is offered again and just the .tmSnippet file is hidden.
    manager->set_ignored_patterns({"*.tmSnippet"});
    EXPECT_EQ(paths_for_scope("text.plain"),
              (std::vector<std::string>{"Packages/A/one.corvane-snippet", "Packages/B/one.corvane-snippet"}));
}

TEST_F(SnippetManagerTest, files_changing_after_and_during_the_load) {
    load({{"Packages/A/one.corvane-snippet", xml_snippet("one")}, {"Packages/A/notes.txt", "text"}});
    // There is no drain between saving and reading: after the load is in, a change to a file takes
    // effect while it is being announced.
    resources.save("Packages/A/one.corvane-snippet", xml_snippet("edited"));
    EXPECT_EQ(content("Packages/A/one.corvane-snippet"), "body of edited");
    resources.save("Packages/A/new.corvane-snippet", xml_snippet("new"));
    EXPECT_EQ(content("Packages/A/new.corvane-snippet"), "body of new");
    announce_removed("Packages/A/one.corvane-snippet");
    EXPECT_EQ(content("Packages/A/one.corvane-snippet"), "<none>");
    EXPECT_EQ(check_snippet_manager(*manager), "");

    // The load has taken the old bytes; the save and the removal that
    // follow it must still win once the load is in.
    resources.files["Packages/A/gone.corvane-snippet"] = xml_snippet("gone");
    manager->load_all();
    resources.save("Packages/A/new.corvane-snippet", xml_snippet("newer"));
    announce_removed("Packages/A/gone.corvane-snippet");
    drain();
    EXPECT_EQ(content("Packages/A/new.corvane-snippet"), "body of newer");
    EXPECT_EQ(content("Packages/A/gone.corvane-snippet"), "<none>");
    EXPECT_EQ(check_snippet_manager(*manager), "");
}

TEST_F(SnippetManagerTest, tells_each_change_once) {
    resources.files = {{"Packages/A/one.corvane-snippet", xml_snippet("one")}};
    manager = std::make_unique<SnippetManager>(&resources);
    int told = 0;
    // Set before the first load, so that the load's own call is counted too.
    manager->on_snippets_changed = [&told] { ++told; };
    // The steps build on one another: the removal needs the snippet that the second step added,
    // and the last one needs the patterns of the step before it.
    struct step {
        char const* what;
        function<void()> change;
        int told;
    };
    using test_support::change_kind;
    step steps[] = {
        {"the load is accepted",
         [&] {
             manager->load_all();
             drain();
         },
         1},
        {"two snippet files in one batch",
         [&] {
             // The new bytes are in place before the batch is delivered, since the manager reads
             // the file when it hears of it.
             resources.files["Packages/A/two.corvane-snippet"] = xml_snippet("two");
             resources.listeners.deliver({{change_kind::added, "Packages/A/two.corvane-snippet"},
                                          {change_kind::modified, "Packages/A/one.corvane-snippet"}});
         },
         1},
        {"a batch of other files", [&] { resources.save("Packages/A/notes.txt", "text"); }, 0},
        {"a removed snippet", [&] { announce_removed("Packages/A/two.corvane-snippet"); }, 1},
        {"other ignore patterns", [&] { manager->set_ignored_patterns({"A/one.corvane-snippet"}); }, 1},
        {"the same patterns again", [&] { manager->set_ignored_patterns({"Packages/A/one.corvane-snippet"}); }, 0},
    };
    for (step& s : steps) {
        // Cleared before each change, so a row counts its own calls and not the sum so far.
        told = 0;
        s.change();
        EXPECT_EQ(told, s.told) << s.what;
    }
    EXPECT_EQ(check_snippet_manager(*manager), "");
}

TEST_F(SnippetManagerTest, destroyed_while_loading) {
    resources.files = {{"Packages/A/one.corvane-snippet", xml_snippet("one")}};
    manager = std::make_unique<SnippetManager>(&resources);
    manager->load_all();
    // The load has been started but the main queue has not run since, so its result is still on
    // the way when the manager goes. The drain after it runs what is left, which must not reach
    // into the destroyed manager.
    manager.reset();
    drain();
    // A listener left behind would be called for a later file change with no manager to receive
    // it.
    EXPECT_TRUE(resources.listeners.empty());
}

TEST(SnippetRecord, one_block_holds_every_text) {
    std::u32string const trigger = U"tr\u00e9";
    struct row {
        std::string description, content, path, scope;
    };
    // The first row has every text empty except the trigger, so the record must cope with parts of
    // zero length; the second gives each part a different length, so that a wrong offset between
    // them would show.
    row const rows[] = {{"", "", "", ""}, {"d", "body\nline", "Packages/X/y.corvane-snippet", "source.c"}};
    for (row const& r : rows) {
        snippet_ptr s = make_snippet(r.description, r.content, r.path, trigger, r.scope);
        EXPECT_EQ(check_snippet(*s), "");
        EXPECT_EQ(s->description.str(), r.description);
        EXPECT_EQ(s->content.str(), r.content);
        EXPECT_EQ(s->path.str(), r.path);
        EXPECT_EQ(s->scope.str(), r.scope);
        // The trigger is a range of UTF-32 characters, three here. The accented one takes two
        // bytes in UTF-8, so mixing up bytes and characters would make this comparison fail.
        EXPECT_EQ(std::u32string(s->tab_trigger.begin, s->tab_trigger.end), trigger);
        // A new record starts out visible; it is the manager's patterns that hide a snippet later.
        EXPECT_FALSE(s->ignored);
    }
}

}  // namespace
