// The meta information store over team-written "*.tmPreferences" fixtures:
// lookups and shell variables against a scorer of their own, the ties and
// the comment rule, the summary cache (read back by Python with lz4 and
// plistlib), reports at every load, and coalesced reloads on a clock the
// test moves.

#include "tandril/text/syntax/meta_info_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/notification_manager.h"
#include "core/string_buffer.h"
#include "tandril/text/lexer/plist_to_value.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tandril/text/syntax/meta_info_summary.h"
#include "tandril/text/syntax/meta_info_value.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/syntax/manual_timers.h"
#include "tests/tandril/text/syntax/meta_info_test_loader.h"
#include "ui/observe/observer.h"

namespace {

using test_support::meta_info_test_loader;

// The files that the store can index; the first test counts on every one of them appearing in
// files(). Beta and Gamma carry SameScore files with equal selectors, which is what the tie cases
// need.
std::vector<std::string> const good_fixtures = {
    "Alpha/Comments.tmPreferences", "Alpha/Indent.tmPreferences",  "Alpha/Strings.tmPreferences",
    "Beta/SameScore.tmPreferences", "Beta/Symbols.tmPreferences",  "Delta/Kinds.tmPreferences",
    "Gamma/SameScore.tmPreferences",
};
// NotXml cannot be read at all, while the other five parse and fail on their content. The
// difference matters to the summary: parsed files are kept in it and reported at each load, the
// unreadable one is reported just when the files are parsed.
std::vector<std::string> const broken_fixtures = {
    "Broken/NoScope.tmPreferences",      "Broken/NoSettings.tmPreferences", "Broken/NotXml.tmPreferences",
    "Broken/ScopeInteger.tmPreferences", "Broken/SettingsArray.tmPreferences", "Broken/TopArray.tmPreferences",
};

std::vector<std::string> const probe_keys = {
    "icon",     "shellVariables", "preserveIndent", "increaseIndentPattern", "showInSymbolList",
    "symbolTransformation", "nested", "flag", "emptyArray", "multi\nline key", "uuid", "absent",
};
std::vector<std::string> const probe_scopes = {
    "source.alpha",
    "source.alpha string.quoted.double",
    "source.alpha comment.line",
    "source.beta",
    "source.beta meta.function entity.name.function",
    "source.beta entity.name.class.x",
    "text.delta",
    "text.delta comment.block",
    "text.delta markup.bold",
    "source.gamma",
    "",
};

// Values are compared as written JSON, so a mismatch prints both sides and type differences such
// as true against 1 stay visible.
std::string json(value const& v) {
    string_buffer out;
    write_value(v, &out);
    return out.str();
}

value parsed(std::string const& text) {
    value out;
    int line = 0;
    int column = 0;
    char const* message = nullptr;
    EXPECT_TRUE(parse_value(text, &out, &line, &column, &message)) << text;
    return out;
}

// A miss is the bare word none, which cannot be mistaken for a found string: that would be written
// with quotes.
std::string json_of(MetaInfoStore const& store, plist_value const* found) {
    return found ? json(to_value(*found, store.key_table())) : "none";
}

// The best-scoring file defining the key, the earliest on equal scores,
// scored one selector at a time.
std::string naive_lookup(MetaInfoStore const& store, std::string const& key, std::string const& scope) {
    plist_value const* best = nullptr;
    // Starting at 0 and asking for strictly more does two things: a file whose selector does not
    // match, scoring 0, is never chosen, and of two equal scores the earlier file stays.
    uint64_t best_score = 0;
    for (meta_info_file const& file : store.files()) {
        for (plist_entry const& entry : file.settings.dictionary.entries()) {
            if (store.key_table().keys.string32(entry.key) != substring(key)) continue;
            uint64_t const score = score_selector(file.scope, scope);
            if (score > best_score) {
                best_score = score;
                // Points into the store's own files, so it holds only until the store loads other
                // values; json_of turns it into text before this function returns.
                best = &entry.value;
            }
        }
    }
    return json_of(store, best);
}

// Every matching file's array applied from the lowest score up, files of
// equal score in the order found.
std::map<std::string, std::string> naive_shell_variables(MetaInfoStore const& store, std::string const& scope) {
    std::vector<std::pair<uint64_t, value>> matching;
    for (meta_info_file const& file : store.files()) {
        for (plist_entry const& entry : file.settings.dictionary.entries()) {
            if (store.key_table().keys.string32(entry.key) != substring("shellVariables")) continue;
            if (uint64_t score = score_selector(file.scope, scope)) {
                matching.emplace_back(score, to_value(entry.value, store.key_table()));
            }
        }
    }
    // The sort must be stable: files of equal score keep the order found, so the later one is
    // applied last and wins, as Gamma does over Beta for TM_PACKAGE.
    std::stable_sort(matching.begin(), matching.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    std::map<std::string, std::string> merged;
    for (auto const& [score, variables] : matching) {
        if (variables.kind() != vkARRAY) continue;
        // Pairs wait here until the whole array has been read. The erasing below thus hits values
        // from files applied earlier, never an end mark that this same array sets, whichever of
        // the two it lists first.
        std::vector<std::pair<std::string, std::string>> pairs;
        for (value const& element : variables.as_array()) {
            std::string name;
            if (!element.get_member("name", &name)) continue;
            if (name.rfind("TM_COMMENT_START", 0) == 0) {
                std::string const suffix = name.substr(std::string("TM_COMMENT_START").size());
                if (suffix.empty() || suffix == "_2" || suffix == "_3") merged.erase("TM_COMMENT_END" + suffix);
            }
            std::string text;
            if (element.get_member("value", &text)) pairs.emplace_back(name, text);
        }
        for (auto const& [name, text] : pairs) merged[name] = text;
    }
    return merged;
}

struct MetaInfoStoreTest : ::testing::Test {
    // The manager has to exist before a store is built, because errors found while loading are
    // reported through it. A test that destroys it must set a new one before the fixture's
    // destructor runs.
    MetaInfoStoreTest() { set_notification_manager(new NotificationManager(true)); }
    ~MetaInfoStoreTest() override { destroy_notification_manager(); }

    void mount(std::vector<std::string> const& names) {
        for (std::string const& name : names) loader.mount_fixture(name, next_mtime++);
    }
    void mount_all() {
        mount(good_fixtures);
        mount(broken_fixtures);
    }
    // The answers of every probe, to compare two stores.
    static std::vector<std::string> answers(MetaInfoStore const& store) {
        // 12 keys at 11 scopes plus 11 merged variable lists give 143 answers in a fixed order, so
        // two stores can be compared in one step.
        std::vector<std::string> out;
        for (std::string const& key : probe_keys) {
            for (std::string const& scope : probe_scopes) out.push_back(json_of(store, store.lookup(key, scope)));
        }
        for (std::string const& scope : probe_scopes) {
            out.push_back(json(meta_info_value(store, "shellVariables", scope)));
        }
        return out;
    }

    // The stores built in the tests hold pointers to these two. As fixture members they outlive a
    // store local to the test body, whose destruction still takes its listener off the loader and
    // cancels its timer.
    meta_info_test_loader loader;
    test_support::manual_timers timers;
    int64_t next_mtime = 132000000000000000;
};

TEST_F(MetaInfoStoreTest, lookups_and_shell_variables_agree_with_a_scorer_of_their_own) {
    mount_all();
    MetaInfoStore store(&loader, &timers);
    EXPECT_EQ(check_meta_info_store(store), "");
    // The six broken files are mounted as well but must not be indexed: 7 of the 13 remain.
    EXPECT_EQ(store.files().size(), good_fixtures.size());
    for (std::string const& key : probe_keys) {
        for (std::string const& scope : probe_scopes) {
            EXPECT_EQ(json_of(store, store.lookup(key, scope)), naive_lookup(store, key, scope))
                << "key " << key << " at " << scope;
        }
    }
    for (std::string const& scope : probe_scopes) {
        EXPECT_EQ(store.shell_variables("shellVariables", scope), naive_shell_variables(store, scope)) << scope;
    }
}

TEST_F(MetaInfoStoreTest, lookup_prefers_the_better_score_then_the_file_found_first) {
    mount_all();
    MetaInfoStore store(&loader, &timers);
    struct lookup_case {
        char const* key;
        char const* scope;
        char const* expected;
    };
    // "none" means that no file answers, whereas a stored false is an answer, as flag at
    // text.delta shows. preserveIndent gives true at one scope and 1 at another, so booleans and
    // integers must stay apart on the way through the store.
    lookup_case const cases[] = {
        {"icon", "source.alpha", R"("file_type_alpha")"},
        {"icon", "source.alpha string.quoted.double", R"("file_type_alpha_string")"},
        // Two packages with the same selector: the one found first.
        {"icon", "source.beta", R"("file_type_beta_from_Beta")"},
        {"icon", "source.beta meta.function entity.name.function", R"("file_type_beta_symbol")"},
        {"icon", "source.beta entity.name.class", R"("file_type_beta_symbol")"},
        {"preserveIndent", "source.alpha", "true"},
        {"preserveIndent", "source.alpha string.quoted", "1"},
        {"flag", "text.delta", "false"},
        {"flag", "text.delta comment.block", "none"},
        {"icon", "source.gamma", "none"},
        {"absent", "source.alpha", "none"},
        // Files with content errors index nothing.
        {"icon", "source.alpha comment", R"("file_type_alpha")"},
    };
    for (lookup_case const& c : cases) {
        EXPECT_EQ(json_of(store, store.lookup(c.key, c.scope)), c.expected) << c.key << " at " << c.scope;
    }
}

TEST_F(MetaInfoStoreTest, shell_variables_let_better_and_later_files_override) {
    mount_all();
    MetaInfoStore store(&loader, &timers);
    using variables = std::map<std::string, std::string>;
    struct shell_case {
        char const* scope;
        variables expected;
    };
    // Ties go the other way than in lookup: at source.beta the icon comes from Beta, found first,
    // while TM_PACKAGE comes from Gamma, applied last. Names set in just one of the two files
    // survive the merge.
    shell_case const cases[] = {
        {"source.alpha",
         {{"TM_COMMENT_START", "/* "}, {"TM_COMMENT_END", " */"}, {"TM_COMMENT_START_2", "// "},
          {"TM_COMMENT_END_3", " -->"}}},
        // The specific start drops the general end; the other pairs stay.
        {"source.alpha string.quoted.single",
         {{"TM_COMMENT_START", "# "}, {"TM_COMMENT_START_2", "// "}, {"TM_COMMENT_END_3", " -->"},
          {"TM_QUOTE", "\""}}},
        // Equal scores: the file found later wins.
        {"source.beta", {{"TM_PACKAGE", "Gamma"}, {"TM_ONLY_Beta", "yes"}, {"TM_ONLY_Gamma", "yes"}}},
        {"source.gamma", {}},
    };
    for (shell_case const& c : cases) {
        EXPECT_EQ(store.shell_variables("shellVariables", c.scope), c.expected) << c.scope;
    }
    EXPECT_EQ(store.shell_variables("absent", "source.alpha"), variables{});
}

TEST_F(MetaInfoStoreTest, plugin_answers_are_values) {
    mount_all();
    MetaInfoStore store(&loader, &timers);
    // The merged variables come back as an array of name and value dictionaries in name order, not
    // as the arrays the files hold, so TM_PACKAGE appears once.
    EXPECT_EQ(json(meta_info_value(store, "shellVariables", "source.beta")),
              json(parsed(R"([{"name": "TM_ONLY_Beta", "value": "yes"}, {"name": "TM_ONLY_Gamma", "value": "yes"},)"
                          R"( {"name": "TM_PACKAGE", "value": "Gamma"}])")));
    // Without matches shellVariables is an empty array, while an ordinary key such as icon gives
    // null.
    EXPECT_EQ(json(meta_info_value(store, "shellVariables", "source.gamma")), json(parsed("[]")));
    EXPECT_TRUE(meta_info_value(store, "icon", "source.gamma").is_null());

    // The nested setting as Python's plistlib reads it.
    std::string const path = test_support::meta_info_fixture_dir() + "/Delta/Kinds.tmPreferences";
    std::string const theirs = test_support::run_python(
        "import json, plistlib, sys\n"
        "print(json.dumps(plistlib.load(open(sys.argv[1], 'rb'))['settings']['nested'], ensure_ascii=False))",
        "", {path});
    EXPECT_EQ(json(meta_info_value(store, "nested", "text.delta")), json(parsed(theirs)));
}

TEST_F(MetaInfoStoreTest, the_summary_is_generated_once_and_then_read_instead_of_the_files) {
    mount_all();
    test_support::log_lines log;
    MetaInfoStore first(&loader, &timers);
    EXPECT_EQ(log.containing("generating meta info summary").size(), 1u);
    int const reads = loader.tm_preferences_reads();
    // 7 good and 6 broken files make 13 reads: the faulty ones are read too.
    EXPECT_EQ(reads, static_cast<int>(good_fixtures.size() + broken_fixtures.size()));

    MetaInfoStore second(&loader, &timers);
    EXPECT_EQ(log.containing("generating meta info summary").size(), 1u);
    EXPECT_EQ(loader.tm_preferences_reads(), reads);
    EXPECT_EQ(check_meta_info_store(second), "");
    EXPECT_EQ(answers(second), answers(first));
    EXPECT_EQ(second.current(), first.current());
    EXPECT_NE(first.current(), 0u);
}

TEST_F(MetaInfoStoreTest, the_cached_payload_is_what_plistlib_reads) {
    mount_all();
    MetaInfoStore store(&loader, &timers);
    test_support::temporary_folder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string const cache_file = folder.path() + "/summary.cache";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Python opens it.
    std::ofstream(cache_file, std::ios::binary) << loader.cache();

    std::vector<std::string> argv = {"python3",
                                     test_support::source_dir() + "/tests/tandril/text/syntax/meta_info_oracle.py",
                                     "compare", cache_file, ""};
    // One pass fills both the comma-separated stamps in argv[4] and the paths after it, so the
    // n-th stamp belongs to the n-th file. The suffix test leaves out the summary, which the
    // loader keeps among the same files.
    for (auto const& [path, file] : loader.files) {
        if (!substring(path).ends_with(".tmPreferences")) continue;
        argv[4] += (argv[4].empty() ? "" : ",") + std::to_string(file.mtime);
        argv.push_back(test_support::meta_info_fixture_dir() + "/" + path.substr(std::string("Packages/").size()));
    }
    test_support::command_output report = test_support::run_command(argv);
    EXPECT_EQ(report.exit_status, 0) << report.out;
    EXPECT_EQ(report.out, "");
}

TEST_F(MetaInfoStoreTest, a_cache_that_does_not_fit_is_rebuilt) {
    mount(good_fixtures);
    std::vector<std::string> fresh_answers;
    unsigned long fresh_digest = 0;
    {
        // A first store writes the good summary and gives the answers and digest that each rebuilt
        // one must reproduce. It is gone before the damaged caches are written.
        MetaInfoStore fresh(&loader, &timers);
        fresh_answers = answers(fresh);
        fresh_digest = fresh.current();
    }
    std::string const good = loader.cache();
    std::string payload;
    ASSERT_TRUE(loader.read_cache_file(MetaInfoStore::cache_path, MetaInfoStore::cache_key1, 0, &payload, 1 << 20));

    // The payload up to the value count, with these bytes in place of the values.
    auto with_values = [&](int32_t count, std::string const& values) {
        binary_output_stream out;
        // The payload starts with the number of files in four bytes, then one stamp per file, then
        // a signed value count, then the values. The stamps here are the true ones, so the cache
        // is refused for its values and not for being out of date.
        out << static_cast<uint32_t>(good_fixtures.size());
        for (auto const& [path, file] : loader.files) {
            if (substring(path).ends_with(".tmPreferences")) out << static_cast<long>(file.mtime);
        }
        out << count;
        return std::string(out.begin, out.end) + values;
    };
    // The length is given because the bytes include zeros, at which the conversion from a plain
    // literal would stop.
    std::string const unknown_kind("\x09\x00\x00\x00", 4);
    struct damage_case {
        char const* name;
        std::string payload;
        uint64_t key1;
    };
    // Each case spoils one thing: the first keeps the payload and changes the key, the rest keep
    // the key. With 7 files, a count of 8 values is already impossible.
    damage_case const cases[] = {
        {"other keys", payload, MetaInfoStore::cache_key1 ^ 1},
        {"cut short", payload.substr(0, payload.size() - 3), MetaInfoStore::cache_key1},
        {"trailing bytes", payload + "x", MetaInfoStore::cache_key1},
        {"an unknown kind", with_values(1, unknown_kind), MetaInfoStore::cache_key1},
        {"more values than files", with_values(static_cast<int32_t>(good_fixtures.size() + 1), ""),
         MetaInfoStore::cache_key1},
        {"a negative count", with_values(-1, ""), MetaInfoStore::cache_key1},
    };
    for (damage_case const& c : cases) {
        loader.write_cache_file(MetaInfoStore::cache_path, c.key1, 0, c.payload.data(), c.payload.size());
        test_support::log_lines log;
        MetaInfoStore store(&loader, &timers);
        EXPECT_EQ(log.containing("generating meta info summary").size(), 1u) << c.name;
        EXPECT_EQ(answers(store), fresh_answers) << c.name;
        EXPECT_EQ(store.current(), fresh_digest) << c.name;
        // The rebuild must also write the good bytes back over the damaged ones, or the next start
        // would have to parse the files again.
        EXPECT_EQ(loader.cache(), good) << c.name;
    }
}

TEST_F(MetaInfoStoreTest, a_changed_stamp_rebuilds_the_summary) {
    mount(good_fixtures);
    MetaInfoStore first(&loader, &timers);
    std::string const before = loader.cache();
    // Only the stamp moves; the bytes stay. That alone must make the summary stale.
    loader.files["Packages/Alpha/Indent.tmPreferences"].mtime += 10000000;
    test_support::log_lines log;
    MetaInfoStore second(&loader, &timers);
    EXPECT_EQ(log.containing("generating meta info summary").size(), 1u);
    EXPECT_NE(loader.cache(), before);
    EXPECT_EQ(answers(second), answers(first));
    // The payload holds the stamps, so the digest moves with them.
    EXPECT_NE(second.current(), first.current());
}

TEST_F(MetaInfoStoreTest, a_summary_that_cannot_be_written_leaves_the_loaded_values) {
    mount(good_fixtures);
    std::vector<std::string> expected;
    {
        // The expected answers come from a second loader with the same files, so that no summary
        // is written into the one under test before its writes are refused.
        meta_info_test_loader writable;
        writable.files = loader.files;
        MetaInfoStore store(&writable, &timers);
        expected = answers(store);
    }
    loader.refuse_writes = true;
    test_support::log_lines log;
    MetaInfoStore first(&loader, &timers);
    EXPECT_EQ(loader.files.count(meta_info_test_loader::cache_path), 0u);
    EXPECT_EQ(answers(first), expected);
    EXPECT_EQ(check_meta_info_store(first), "");
    // With no summary the next start parses the files again.
    MetaInfoStore second(&loader, &timers);
    EXPECT_EQ(log.containing("generating meta info summary").size(), 2u);
    EXPECT_EQ(answers(second), expected);
}

TEST_F(MetaInfoStoreTest, no_files_give_an_empty_summary_and_no_values) {
    MetaInfoStore store(&loader, &timers);
    std::string payload;
    ASSERT_TRUE(loader.read_cache_file(MetaInfoStore::cache_path, MetaInfoStore::cache_key1, 0, &payload, 1 << 20));
    // Eight zero bytes are two four-byte counts: no files, hence no stamps, and no values.
    EXPECT_EQ(payload, std::string(8, '\0'));
    EXPECT_EQ(store.current(), meta_info_digest(payload));
    EXPECT_TRUE(store.files().empty());
    for (std::string const& scope : probe_scopes) {
        EXPECT_EQ(store.lookup("icon", scope), nullptr);
        EXPECT_TRUE(store.shell_variables("shellVariables", scope).empty());
    }
}

TEST_F(MetaInfoStoreTest, content_errors_are_reported_at_every_load) {
    mount_all();
    std::vector<std::string> const content_errors = {
        "error: Error loading meta info: Expected key scope",
        "error: Error loading meta info: No settings key",
        "error: Error loading meta info: Wrong type for key scope expected string",
        "error: Error loading meta info: Settings must be dictionaries",
    };
    std::string const unreadable = "error: error loading meta info from Packages/Broken/NotXml.tmPreferences: ";
    auto errors = [](test_support::log_lines& log) {
        std::vector<std::string> lines = log.containing("error: ");
        for (std::string& line : lines) {
            // Cuts off the parser's own words, which are not compared. The search starts at 7,
            // past the first "error: ", so it finds the colon after the path and keeps the line up
            // to there.
            if (line.rfind("error: error loading", 0) == 0) line = line.substr(0, line.find(": ", 7) + 2);
        }
        return lines;
    };
    std::vector<std::string> rebuilt = content_errors;
    // Unreadable files are told while reading, content errors after.
    rebuilt.insert(rebuilt.begin(), unreadable);
    {
        test_support::log_lines log;
        MetaInfoStore store(&loader, &timers);
        EXPECT_EQ(errors(log), rebuilt) << "rebuilt";
    }
    test_support::log_lines log;
    MetaInfoStore cached(&loader, &timers);
    // The unreadable file's stamp is in the summary: it is not read again.
    EXPECT_EQ(errors(log), content_errors) << "cached";
    // This log was opened before the store was built and is not cleared, so after the extra load
    // it holds the four content errors twice.
    cached.load();
    std::vector<std::string> twice = content_errors;
    twice.insert(twice.end(), content_errors.begin(), content_errors.end());
    EXPECT_EQ(errors(log), twice) << "loaded again";
    // The faulty files are in the summary all the same, so they are told again.
    std::string payload;
    ASSERT_TRUE(loader.read_cache_file(MetaInfoStore::cache_path, MetaInfoStore::cache_key1, 0, &payload, 1 << 20));
    EXPECT_NE(payload.find("never_indexed_settings_array"), std::string::npos);
    for (std::string const& scope : probe_scopes) {
        std::string const icon = json_of(cached, cached.lookup("icon", scope));
        // Being in the summary does not mean being in the index: no lookup may bring out text with
        // the never_ prefix.
        EXPECT_EQ(icon.find("never_"), std::string::npos) << scope;
    }
}

TEST_F(MetaInfoStoreTest, reports_are_dropped_without_a_notification_manager) {
    destroy_notification_manager();
    mount(broken_fixtures);
    test_support::log_lines log;
    MetaInfoStore store(&loader, &timers);
    EXPECT_TRUE(log.containing("error").empty());
    EXPECT_TRUE(store.files().empty());
    // The fixture's destructor destroys the manager again, so one is put back.
    set_notification_manager(new NotificationManager(true));
}

TEST_F(MetaInfoStoreTest, a_burst_of_batches_gives_one_reload_after_the_last) {
    mount(good_fixtures);
    MetaInfoStore store(&loader, &timers);
    EXPECT_EQ(loader.listener_count(), 1u);
    int notified = 0;
    std::string seen_icon;
    // The observer looks the icon up from inside the notification, which shows that the new values
    // are in place before anyone is told.
    observer watcher([&] {
        ++notified;
        seen_icon = json_of(store, store.lookup("icon", "source.alpha"));
    });
    watcher.observe(&store);

    std::string const changed = "Packages/Alpha/Indent.tmPreferences";
    auto& file = loader.files[changed];
    // The closing "<" pins the end of the string, so file_type_alpha_string cannot match; the
    // replacement covers the name alone and leaves the "<".
    size_t const at = file.bytes.find("file_type_alpha<");
    ASSERT_NE(at, std::string::npos);
    file.bytes.replace(at, std::string("file_type_alpha").size(), "file_type_alpha_saved");
    test_support::log_lines log;
    // Three saves are announced at 0, 100 and 200 ms. Each one restarts the wait of 250 ms, so the
    // reload is due at 450, not at 250.
    for (int save = 0; save < 3; ++save) {
        file.mtime += 1;
        loader.announce({changed});
        timers.advance(save < 2 ? 100 : 0);
    }
    // The last batch came at 200 ms: nothing before 450.
    timers.advance(249);
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(log.containing("generating meta info summary").empty());
    timers.advance(1);
    EXPECT_EQ(log.containing("generating meta info summary").size(), 1u);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(seen_icon, R"("file_type_alpha_saved")");
    EXPECT_EQ(timers.live(), 0u);
    timers.advance(10000);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(check_meta_info_store(store), "");
}

TEST_F(MetaInfoStoreTest, other_resources_schedule_nothing) {
    mount(good_fixtures);
    MetaInfoStore store(&loader, &timers);
    // The second name contains .tmPreferences but does not end in it, and the ending decides.
    loader.announce({"Packages/Alpha/Alpha.tmTheme", "Packages/Alpha/Alpha.tmPreferences.bak"});
    EXPECT_EQ(timers.live(), 0u);
    // This file is not among the mounted ones, as after a removal: the name alone must schedule
    // the reload, or a deleted file's settings would live on.
    loader.announce({"Packages/Gone/Removed.tmPreferences"});
    EXPECT_EQ(timers.live(), 1u);
}

TEST_F(MetaInfoStoreTest, an_identical_payload_notifies_nobody_and_keeps_the_values) {
    mount(good_fixtures);
    MetaInfoStore store(&loader, &timers);
    int notified = 0;
    observer watcher([&] { ++notified; });
    watcher.observe(&store);
    // Keeps a pointer into the store across the reloads below. It can be relied on only while the
    // payload does not change, which is why it is not used after the file is erased.
    plist_value const* held = store.lookup("icon", "source.beta");
    ASSERT_NE(held, nullptr);
    unsigned long const digest = store.current();

    // A batch naming a file that did not change, and a summary rebuilt to
    // the same bytes.
    loader.announce({"Packages/Beta/SameScore.tmPreferences"});
    timers.advance(MetaInfoStore::reload_delay_ms);
    // Without the cached summary the next load must parse the files again. Their bytes and stamps
    // are the same, so the payload is too, and equal bytes must count as no change.
    loader.files.erase(test_support::meta_info_test_loader::cache_path);
    store.load();
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(store.current(), digest);
    EXPECT_EQ(store.lookup("icon", "source.beta"), held);
    EXPECT_EQ(json_of(store, held), R"("file_type_beta_from_Beta")");

    // Taking the first package away changes the answer and tells once.
    loader.files.erase("Packages/Beta/SameScore.tmPreferences");
    store.load();
    EXPECT_EQ(notified, 1);
    // With Beta's file gone the tie is over and Gamma's value, hidden until now, answers.
    EXPECT_EQ(json_of(store, store.lookup("icon", "source.beta")), R"("file_type_beta_from_Gamma")");
}

TEST_F(MetaInfoStoreTest, a_store_destroyed_with_a_reload_pending_is_never_reloaded) {
    mount(good_fixtures);
    {
        MetaInfoStore store(&loader, &timers);
        loader.announce({"Packages/Alpha/Indent.tmPreferences"});
        EXPECT_EQ(timers.live(), 1u);
    }
    EXPECT_EQ(loader.listener_count(), 0u);
    // cancel() marks the callable and leaves it in the list, so live() already counts 0. The
    // advance that follows removes it without running it, where a run would reach a destroyed
    // store.
    EXPECT_EQ(timers.live(), 0u);
    timers.advance(1000);
}

}  // namespace
