// The syntax loader over the loader fixture packages and a real catalogue:
// shared and resolved handles, the built-in plain text, failed loads and
// how they are told, the handles a changed file drops, change batches and
// "reload_file_settings", and eight threads asking for one syntax at once.

#include "tandril/text/syntax/syntax_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/named_notifications.h"
#include "core/notification_manager.h"
#include "tandril/text/lexer/compiled_cache_path.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/lexer/compiler/syntax_dump.h"
#include "tests/tandril/text/syntax/loader_resources.h"

namespace {

using compiler_test::lexed_tokens;
using loader_testing::change;
using loader_testing::change_kind;

// Each test builds a loader_world, asks its loader for handles by path and lexes short texts with
// them, judging a load by the token dump and a drop by whether the same path gives another handle.
// Messages and reload notifications arrive through the main queue, so a test calls drain() or
// settle() before it reads shown_texts or the reload count. The notification manager and the
// recorded texts are global, so worlds are built one after another and never overlap. Time is a
// variable that the tests move forward by hand.
char const host_path[] = "Packages/Host/Host.corvane-syntax";
char const guest_path[] = "Packages/Guest/Guest.corvane-syntax";
char const named_path[] = "Packages/Named/Named.corvane-syntax";
char const json_path[] = "Packages/JSON/JSON.corvane-syntax";
char const old_path[] = "Packages/Old/Old.tmLanguage";
char const broken_path[] = "Packages/Broken/Broken.corvane-syntax";
char const unused_path[] = "Packages/Unused/Unused.corvane-syntax";

// Milliseconds, read by the notification manager through test_clock. It is not reset between
// worlds and only ever grows.
int64_t now_ms = 100000;
int64_t test_clock() { return now_ms; }
// Emptied by the constructor of loader_world, so it holds the messages of the latest world only.
std::vector<std::string> shown_texts;
void show_text(std::string const& text) { shown_texts.push_back(text); }

// Delivers everything posted to the main queue so far, and what that posts.
void drain() {
    // The first marker runs behind everything already posted. The second is posted only after
    // that, so it stands behind whatever the first batch posted in turn. Work posted by that
    // second generation is not waited for.
    for (int round = 0; round < 2; ++round) {
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        // A timeout ends drain() alone; the calling test goes on with the failure recorded.
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
    }
}

// The fixture packages, a catalogue over them and the loader, with a
// notification manager that records what it shows.
struct loader_world {
    // Leaves the catalogue and the loader unbuilt, so that a test can add files to the resources
    // before start() scans them. Passing false leaves out the manager, for the test in which
    // failures go to the log.
    explicit loader_world(bool with_manager = true) {
        init_core();
        register_plist_keys();
        shown_texts.clear();
        if (with_manager) set_notification_manager(new NotificationManager(false, show_text, test_clock));
        // The listener captures this world and is registered under its address, so it must be
        // removed before the world goes away, which the destructor does.
        add_notification_listener(this, SyntaxLoader::reload_notification, [this](void*) { ++reloads; });
        resources.add_fixtures();
    }
    ~loader_world() {
        // What the loads posted reaches this world's manager.
        drain();
        // The loader holds a plain pointer to the catalogue, so it has to go first. Both point at
        // the resources, a member that outlives the body of this destructor.
        loader.reset();
        catalogue.reset();
        remove_notification_listeners(this);
        // Also runs for a world that was built without a manager.
        destroy_notification_manager();
    }
    // The catalogue comes first because the loader is given its address. A test that calls this a
    // second time drops the old loader beforehand, or that loader would be left pointing at a
    // destroyed catalogue.
    void start() {
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, nullptr, nullptr);
        loader = std::make_unique<SyntaxLoader>(&resources, catalogue.get());
    }
    // Waits for a pending rescan and whatever it posts.
    void settle() {
        // The rescan does not finish within deliver(), so a test that delivers changes waits here
        // until the catalogue is no longer updating.
        ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return !catalogue->updating.current(); }));
        drain();
    }

    // Declared first and therefore destroyed last, because the catalogue and the loader both keep
    // its address.
    loader_testing::loader_resources resources;
    std::unique_ptr<SyntaxCatalogue> catalogue;
    std::unique_ptr<SyntaxLoader> loader;
    // Counts the reload notifications over the whole life of the world, so later checks compare
    // against the running total.
    int reloads = 0;
};

// Loading, reading the compiled syntax and lexing all happen under the handle's lock, since lexing
// may itself load embedded files. Calling it again on a loaded handle is normal: the eight-thread
// test does so and still counts one compile. The caller must not hold the lock already.
std::string lex_with(SyntaxHandle& handle, std::string const& text) {
    lock_guard hold(&handle.lock);
    handle.load();
    return lexed_tokens(*handle.compiled(), text);
}

// The scopes of the dumped tokens, each once.
std::set<std::string> scopes_in(std::string const& tokens) {
    std::set<std::string> scopes;
    // A dumped token reads 'text'='scopes ', so the search stops at the quote that closes the
    // text.
    for (size_t at = tokens.find("'='"); at != std::string::npos; at = tokens.find("'='", at)) {
        size_t const end = tokens.find('\n', at);
        // Skips the closing quote and the equals sign but keeps the quotes around the scopes. For
        // "'x'='text.plain '" and a newline, the match is at 2 and the newline at 17, so 13
        // characters from 4 are taken. Without a final newline the rest of the string is taken and
        // the loop ends.
        scopes.insert(tokens.substr(at + 2, end - at - 2));
        at = end;
    }
    return scopes;
}

// What the built-in plain text gives for any text here, in the form scopes_in returns: quotes and
// trailing space included.
std::set<std::string> const plain_only{"'text.plain '"};

// Loads first, because whether a handle fell back is known only once its load has been tried.
bool is_fallback(SyntaxHandle& handle) {
    lock_guard hold(&handle.lock);
    handle.load();
    return handle.is_fallback();
}

// The 1-based line of the first line holding the text, and the 1-based
// column where it starts there.
std::pair<int, int> place_of(std::string const& file, std::string const& text) {
    size_t const at = file.find(text);
    if (at == std::string::npos) return {-1, -1};
    // On the first line there is no newline to find, and adding one to npos wraps to 0, which is
    // where that line starts.
    size_t const line_start = file.rfind('\n', at) + 1;
    int const line = 1 + static_cast<int>(std::count(file.begin(), file.begin() + static_cast<long>(at), '\n'));
    return {line, static_cast<int>(at - line_start) + 1};
}

TEST(syntax_loader, handles_are_shared_and_found_under_their_resolved_paths) {
    loader_world world;
    world.start();
    struct row {
        char const* asked;
        char const* path;
        char const* name;
        char const* text;
        char const* token;  // a token lexing the text gives, "" for none
    } const rows[] = {
        {host_path, host_path, "Host", "abc", "'abc'='source.host keyword.host '"},
        // An old path of a moved syntax.
        {"Packages/JavaScript/JSON.corvane-syntax", json_path, "JSON", "true", "'true'='source.json constant.language.json '"},
        // A property-list definition beside a definition of the same name.
        {"Packages/Twin/Twin.tmLanguage", "Packages/Twin/Twin.corvane-syntax", "Twin", "twin",
         "'twin'='source.twin keyword.twin '"},
        {old_path, old_path, "Old", "an old one", "'old'='source.old keyword.old '"},
        {"Packages/Nowhere/Gone.corvane-syntax", "Packages/Nowhere/Gone.corvane-syntax", "Gone", "x", ""},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.asked);
        SP<SyntaxHandle> const handle = world.loader->get_syntax(r.asked);
        // Compares the handles themselves: asking by an old path and by the resolved one must not
        // create two.
        EXPECT_EQ(handle.get(), world.loader->get_syntax(r.path).get());
        EXPECT_EQ(handle.get(), world.loader->get_syntax(r.asked).get());
        EXPECT_EQ(handle->path, r.path);
        EXPECT_EQ(handle->name, r.name);
        std::string const tokens = lex_with(*handle, std::string(r.text) + "\n");
        // The row whose file does not exist must still give a handle that can lex; what its tokens
        // look like is left to the test of failed loads.
        if (*r.token) {
            EXPECT_NE(tokens.find(r.token), std::string::npos) << tokens;
        }
    }
}

TEST(syntax_loader, every_buffers_default_syntax_is_the_built_in_plain_text_unless_a_package_ships_it) {
    for (bool shipped : {false, true}) {
        SCOPED_TRACE(shipped ? "shipped" : "built in");
        loader_world world;
        // Has to happen before start(), so that the catalogue's scan finds the file.
        if (shipped)
            world.resources.put(SyntaxLoader::plain_text_path,
                                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>name</key><string>Plain "
                                "Text</string><key>scopeName</key><string>text.plain.shipped</string><key>patterns</"
                                "key><array/></dict></plist>");
        world.start();
        SP<SyntaxHandle> const plain = world.loader->default_syntax();
        {
            // Held only within this block, because lex_with below takes the same lock.
            lock_guard hold(&plain->lock);
            plain->load();
            EXPECT_EQ(plain->path, "default");
            EXPECT_EQ(plain->name, "default");
            EXPECT_TRUE(plain->is_fallback());
            EXPECT_EQ(plain->compiled()->path, SyntaxLoader::plain_text_path);
        }
        // Expected in both rounds: the default handle goes on lexing as the built-in plain text
        // even when a package ships the file. Shipping it changes only what get_syntax answers for
        // the plain text path.
        EXPECT_EQ(scopes_in(lex_with(*plain, "some words\n")), plain_only);
        SP<SyntaxHandle> const asked = world.loader->get_syntax(SyntaxLoader::plain_text_path);
        // Without a shipped file, asking for the plain text path gives the default handle itself
        // and not a second one.
        EXPECT_EQ(asked.get() == plain.get(), !shipped);
        EXPECT_EQ(check_syntax_loader(*world.loader), "");
        EXPECT_EQ(is_fallback(*asked), !shipped);
        EXPECT_EQ(scopes_in(lex_with(*asked, "x\n")),
                  shipped ? std::set<std::string>{"'text.plain.shipped '"} : plain_only);
        drain();
        // Using the built-in text is no failed load, so nothing may be shown. The first entry is
        // read only when the check fails, and then there is one.
        EXPECT_TRUE(shown_texts.empty()) << shown_texts[0];
    }
}

TEST(syntax_loader, a_definition_that_fails_gives_a_plain_text_fallback_and_one_message) {
    // A world of its own, built just to read the fixture's bytes and gone before the worlds under
    // test replace the global manager and the recorded texts.
    std::string const broken = [] {
        loader_world world;
        return world.resources.bytes(broken_path);
    }();
    // The expected position is worked out from the offending text, so the fixture can be edited
    // without correcting numbers here.
    auto const [line, column] = place_of(broken, "not a list of patterns");
    struct row {
        char const* path;
        // Empty for the missing file, which has no position to report; every message ends with an
        // empty string, so that check then asks nothing.
        std::string reason;  // what follows the path's quotes and ": "
    } const rows[] = {
        {broken_path, " at line " + std::to_string(line) + " column " + std::to_string(column)},
        {"Packages/Nowhere/Gone.corvane-syntax", ""},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.path);
        loader_world world;
        world.start();
        SP<SyntaxHandle> const handle = world.loader->get_syntax(r.path);
        EXPECT_EQ(scopes_in(lex_with(*handle, "fine words\n")), plain_only);
        EXPECT_TRUE(is_fallback(*handle));
        drain();
        // One message, although the handle has by now been loaded twice, by lex_with and by
        // is_fallback.
        ASSERT_EQ(shown_texts.size(), 1u);
        std::string const head = std::string("Error loading syntax file \"") + r.path + "\": ";
        EXPECT_EQ(shown_texts[0].rfind(head, 0), 0u) << shown_texts[0];
        EXPECT_TRUE(shown_texts[0].ends_with(r.reason)) << shown_texts[0];
        // Some text must stand between the head and the position, and for the missing file after
        // the head.
        EXPECT_GT(shown_texts[0].size(), head.size() + r.reason.size()) << shown_texts[0];

        // The file is tried again only through a new handle; the same text
        // within two seconds is not shown again, later it is.
        for (int64_t wait : {1999, 2000}) {
            // With the first message at time T, the retry at T+1999 stays silent and the one at
            // T+3999 is shown. The second gap is at least 2000 whether it counts from the message
            // shown or from the one held back.
            now_ms += wait;
            world.loader->invalidate(r.path);
            SP<SyntaxHandle> const again = world.loader->get_syntax(r.path);
            // The old handle is still held here, so its address cannot be reused and the
            // comparison can be relied on.
            EXPECT_NE(again.get(), handle.get());
            EXPECT_TRUE(is_fallback(*again));
            drain();
        }
        // Exactly two messages with the same text: the first one and the one from the last retry.
        EXPECT_EQ(shown_texts, (std::vector<std::string>{shown_texts[0], shown_texts[0]}));
    }
}

TEST(syntax_loader, without_a_notification_manager_the_failure_is_a_log_line) {
    loader_world world(false);
    world.start();
    // Created after start(), so whatever the catalogue logs while it is built stays out of the
    // counts below.
    test_support::log_lines log;
    lex_with(*world.loader->get_syntax(broken_path), "x\n");
    drain();
    std::string const head = std::string("Error loading syntax file \"") + broken_path + "\": ";
    std::vector<std::string> const lines = log.containing(head);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(log.containing("error: ").size(), 0u);
}

TEST(syntax_loader, an_embed_that_cannot_load_is_logged_only_and_lexing_goes_on) {
    loader_world world;
    char const path[] = "Packages/Absent/Absent.corvane-syntax";
    // The embed names a scope that cannot be found, so the definition itself loads and trouble
    // starts only when a "{" is lexed.
    world.resources.put(path, "%YAML 1.2\n---\nname: Absent\nscope: source.absent.host\ncontexts:\n  main:\n"
                              "    - match: '\\{'\n      embed: scope:source.nowhere\n      escape: '\\}'\n"
                              "    - match: '[a-z]+'\n      scope: word\n");
    world.start();
    test_support::log_lines log;
    std::string const tokens = lex_with(*world.loader->get_syntax(path), "ab {12} cd {3}\n");
    // "cd" has the host's own scope, which shows that the lexer came back out of the failed embed
    // at "}".
    EXPECT_NE(tokens.find("'cd'='source.absent.host word '"), std::string::npos) << tokens;
    drain();
    std::vector<std::string> const lines = log.containing(std::string("Error loading embed in syntax file \"") + path + "\": ");
    // The text enters the embed twice, at "{12}" and at "{3}", but the failure is told once.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(shown_texts.empty());
}

TEST(syntax_loader, a_handle_loads_from_source_then_from_its_cache_and_knows_what_it_was_built_from) {
    loader_world world;
    std::string tokens[2];
    // Both rounds share the resources. Round 0 compiles from source and leaves a cache there,
    // which the new loader of round 1 reads.
    for (int round = 0; round < 2; ++round) {
        world.start();
        SP<SyntaxHandle> handle = world.loader->get_syntax(host_path);
        tokens[round] = lex_with(*handle, "ab [12] cd\n");
        {
            lock_guard hold(&handle->lock);
            // The round number doubles as the expected flag: 0 for built from source, 1 for read
            // from the cache.
            EXPECT_EQ(handle->compiled()->from_cache, round);
        }
        // The embedded file, loaded while lexing, is a dependency too.
        EXPECT_EQ(world.loader->dependencies(host_path),
                  (std::vector<std::string>{guest_path, host_path, "scope:source.guest"}));
        // Dropped before the next start() replaces the catalogue that this loader points to.
        world.loader.reset();
    }
    EXPECT_NE(tokens[0].find("'12'='source.host source.guest constant.numeric.guest '"), std::string::npos) << tokens[0];
    // A syntax read from its cache must lex exactly as the freshly compiled one did.
    EXPECT_EQ(tokens[1], tokens[0]);
}

TEST(syntax_loader, a_damaged_compiled_cache_is_compiled_again_and_rewritten_silently) {
    struct row {
        char const* name;
        std::string (*damage)(std::string const&);
    } const rows[] = {
        {"truncated", [](std::string const& bytes) { return bytes.substr(0, bytes.size() / 2); }},
        {"empty", [](std::string const&) { return std::string(); }},
        {"foreign", [](std::string const& bytes) { return std::string(bytes.size(), '\x5a'); }},
        {"flipped", [](std::string const& bytes) {
             std::string out = bytes;
             // The first third stays as it was written, so looking at the start of the file alone
             // would not reveal the damage. Each byte touched really changes, because the mask is
             // not zero.
             for (size_t i = out.size() / 3; i < out.size(); i += 7) out[i] = static_cast<char>(out[i] ^ 0x41);
             return out;
         }},
    };
    std::string const cache = compiled_cache_path(host_path);
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        loader_world world;
        world.start();
        // Lexes once to compile the syntax and get its cache written, and keeps the tokens as the
        // measure for the loads after the damage.
        std::string const fresh = lex_with(*world.loader->get_syntax(host_path), "ab [12]\n");
        world.loader.reset();
        ASSERT_TRUE(world.resources.has(cache)) << cache;
        world.resources.put(cache, r.damage(world.resources.bytes(cache)));
        // The first pass meets the damaged cache and must compile from source. The second must
        // find a good cache again, which shows that the first one rewrote it.
        for (int from_cache = 0; from_cache < 2; ++from_cache) {
            // A new loader for each pass, so that no handle kept in memory can stand in for
            // reading the cache.
            world.loader = std::make_unique<SyntaxLoader>(&world.resources, world.catalogue.get());
            SP<SyntaxHandle> const handle = world.loader->get_syntax(host_path);
            EXPECT_EQ(lex_with(*handle, "ab [12]\n"), fresh);
            // Taken only after lex_with has released the lock. It is declared after the handle and
            // so is released before the handle is let go.
            lock_guard hold(&handle->lock);
            EXPECT_EQ(handle->compiled()->from_cache, from_cache);
            EXPECT_FALSE(handle->is_fallback());
        }
        drain();
        EXPECT_TRUE(shown_texts.empty());
    }
}

TEST(syntax_loader, a_changed_file_drops_exactly_the_handles_built_from_it) {
    // What each loaded syntax reads: Host embeds the guest by scope, Named embeds it by bare file name.
    struct row {
        char const* changed;
        char const* declared_scope;  // a new file's scope, or null for none written
        // The loaded syntaxes whose path must afterwards give a new handle. The others must keep
        // theirs, so a set too large fails the test as well as one too small.
        std::set<std::string> dropped;
    } const rows[] = {
        {guest_path, nullptr, {guest_path, host_path, named_path}},
        {host_path, nullptr, {host_path}},
        {named_path, nullptr, {named_path}},
        {json_path, nullptr, {json_path}},
        {old_path, nullptr, {old_path}},
        {unused_path, nullptr, {}},
        // Another package's file of the guest's name.
        {"Packages/Other/Guest.corvane-syntax", "source.other", {named_path}},
        // A new file claiming the guest's scope.
        // A new file claiming the guest's scope: every syntax whose load
        // looked the scope up.
        {"Packages/Other/Guest.corvane-syntax", "source.guest", {guest_path, host_path, named_path}},
        {"Packages/Other/Second.corvane-syntax", "source.guest", {guest_path, host_path, named_path}},
        {"Packages/Host/Host.corvane-settings", nullptr, {}},
    };
    // The texts for Host and Named enter their embeds. Embedded files are loaded while lexing, so
    // without the brackets the guest would not yet be among what these two were built from.
    std::pair<char const*, char const*> const loaded[] = {
        {host_path, "a [1] b\n"}, {guest_path, "12\n"}, {named_path, "a <3> b\n"}, {json_path, "true\n"}, {old_path, "old\n"}};
    for (row const& r : rows) {
        SCOPED_TRACE(std::string(r.changed) + " " + (r.declared_scope ? r.declared_scope : "-"));
        loader_world world;
        world.start();
        // Holding the old handles keeps their addresses from being reused, on which the comparison
        // of pointers below depends.
        std::map<std::string, SP<SyntaxHandle>> before;
        for (auto const& [path, text] : loaded) {
            before[path] = world.loader->get_syntax(path);
            lex_with(*before[path], text);
        }
        if (r.declared_scope)
            world.resources.put(r.changed, std::string("%YAML 1.2\n---\nscope: ") + r.declared_scope +
                                               "\ncontexts:\n  main:\n    - match: 'q'\n      scope: q\n");
        EXPECT_EQ(check_syntax_loader(*world.loader), "");
        // Tells the loader directly, with no rescan by the catalogue, so what is dropped follows
        // from the loader's own record of its loads.
        world.loader->on_resource_modified(r.changed);
        EXPECT_EQ(check_syntax_loader(*world.loader), "");
        std::set<std::string> dropped;
        for (auto const& [path, handle] : before)
            if (world.loader->get_syntax(path).get() != handle.get()) dropped.insert(path);
        EXPECT_EQ(dropped, r.dropped);
        drain();
        // One notification however many handles were dropped, and none when no handle was.
        EXPECT_EQ(world.reloads, r.dropped.empty() ? 0 : 1);
    }
}

TEST(syntax_loader, syntax_files_are_known_by_their_extension_in_any_case) {
    // Only the last extension counts: "a.tmLanguage.bak" ends in "bak", and a file named just
    // "tmLanguage" has no extension at all.
    struct row {
        char const* path;
        bool syntax;
    } const rows[] = {
        {"Packages/A/a.corvane-syntax", true},     {"Packages/A/A.CORVANE-SYNTAX", true},
        {"Packages/A/a.tmLanguage", true},         {"Packages/A/A.TMLANGUAGE", true},
        {"Packages/A/a.hidden-tmLanguage", true},  {"Packages/A/a.Hidden-TmLanguage", true},
        {"Packages/A/a.tmTheme", false},           {"Packages/A/a.corvane-settings", false},
        {"Packages/A/a.tmLanguage.bak", false},    {"Packages/A/tmLanguage", false},
        {"", false},
    };
    for (row const& r : rows) EXPECT_EQ(SyntaxLoader::is_syntax_file(r.path), r.syntax) << r.path;
}

TEST(syntax_loader, one_batch_of_saved_syntaxes_posts_reload_file_settings_once) {
    loader_world world;
    world.start();
    // Enters the embed, so that the guest is loaded and its later change concerns the host too.
    EXPECT_NE(lex_with(*world.loader->get_syntax(host_path), "[1]\n").find("constant.numeric.guest"), std::string::npos);
    lex_with(*world.loader->get_syntax(json_path), "true\n");
    lex_with(*world.loader->get_syntax(old_path), "old\n");

    // The embedded syntax saved with another scope for its numbers, and
    // two more files, in one batch.
    std::string guest = world.resources.bytes(guest_path);
    // 22 is the length of the old scope, and the new one is just as long. If the fixture lost that
    // scope, replace would throw instead of leaving the text unchanged.
    guest.replace(guest.find("constant.numeric.guest"), 22, "constant.numeric.saved");
    world.resources.put(guest_path, guest);
    // Written again with the same bytes; the batch below still names both files as modified.
    world.resources.put(json_path, world.resources.bytes(json_path));
    world.resources.put(old_path, world.resources.bytes(old_path));
    world.resources.deliver({{change_kind::modified, guest_path},
                             {change_kind::modified, json_path},
                             {change_kind::modified, old_path}});
    world.settle();
    EXPECT_EQ(world.reloads, 1);
    // The embedding syntax is built again and sees the saved one.
    EXPECT_NE(lex_with(*world.loader->get_syntax(host_path), "[1]\n").find("constant.numeric.saved"), std::string::npos);

    // A batch that drops nothing posts nothing, also when the catalogue
    // rescans for it.
    world.resources.put(unused_path, world.resources.bytes(unused_path));
    world.resources.put("Packages/Host/notes.txt", "notes");
    world.resources.deliver({{change_kind::modified, unused_path}, {change_kind::added, "Packages/Host/notes.txt"}});
    world.settle();
    // Still the one from the first batch, since the count is never reset.
    EXPECT_EQ(world.reloads, 1);
}

TEST(syntax_loader, a_new_scope_in_the_catalogue_drops_every_handle) {
    loader_world world;
    world.start();
    // Host has nothing to do with the new scope, and is dropped all the same. Keeping the old
    // handle makes the comparison below dependable.
    SP<SyntaxHandle> const host = world.loader->get_syntax(host_path);
    lex_with(*host, "a\n");
    world.resources.put("Packages/New/New.corvane-syntax",
                        "%YAML 1.2\n---\nscope: source.new\ncontexts:\n  main:\n    - match: 'n'\n      scope: n\n");
    world.resources.deliver({{change_kind::added, "Packages/New/New.corvane-syntax"}});
    world.settle();
    EXPECT_NE(world.loader->get_syntax(host_path).get(), host.get());
    EXPECT_EQ(world.reloads, 1);
}

// Eight threads ask for one syntax and lex with it at once: one handle, and
// the definition and its embed are each read (compiled) once.
TEST(SyntaxLoaderThreads, eight_threads_get_one_handle_and_one_compile) {
    std::string const text = "ab [12] cd [3 4]\n";
    std::string alone;
    {
        // The tokens of a single-threaded run are the measure for the threads. Its world ends with
        // this block, before the next one is built.
        loader_world world;
        world.start();
        alone = lex_with(*world.loader->get_syntax(host_path), text);
    }
    // Each round starts with nothing loaded, which gives the threads another chance to meet in a
    // different order.
    for (int round = 0; round < 4; ++round) {
        loader_world world;
        world.start();
        // Without the compiled cache a load has to read the definition, so the number of reads
        // gives the number of compiles.
        world.loader->use_cache = false;
        constexpr int thread_count = 8;
        // Every thread waits until the eighth has arrived, so that their requests overlap instead
        // of running one after another.
        std::latch start(thread_count);
        SP<SyntaxHandle> handles[thread_count];
        std::string tokens[thread_count];
        // The catalogue's rescan read the definitions once already.
        int const host_reads = world.resources.reads_of(host_path);
        int const guest_reads = world.resources.reads_of(guest_path);
        std::vector<std::thread> threads;
        for (int i = 0; i < thread_count; ++i) {
            // The index is copied because the loop changes it. Everything else is taken by
            // reference, which holds since the threads are joined before any of it goes away. Each
            // thread writes only its own slot, so the arrays need no lock.
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                handles[i] = world.loader->get_syntax(host_path);
                tokens[i] = lex_with(*handles[i], text);
            });
        }
        // The results may be read only from here on: joining makes the writes of the threads
        // visible.
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(check_syntax_loader(*world.loader), "");
        for (int i = 0; i < thread_count; ++i) {
            EXPECT_EQ(handles[i].get(), handles[0].get());
            EXPECT_EQ(tokens[i], alone);
        }
        // Counted from the numbers noted before the threads began. A second read would mean that
        // two threads had compiled the same definition.
        EXPECT_EQ(world.resources.reads_of(host_path) - host_reads, 1);
        EXPECT_EQ(world.resources.reads_of(guest_path) - guest_reads, 1);
        lock_guard hold(&handles[0]->lock);
        // The guest's main context is found in the host's compiled syntax under the guest's path
        // followed by "#main", so the embed was built into the shared handle.
        EXPECT_EQ(handles[0]->compiled()->context_index.count(std::string(guest_path) + "#main"), 1u);
    }
}

}  // namespace
