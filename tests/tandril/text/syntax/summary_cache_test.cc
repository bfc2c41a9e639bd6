// The summary cache "Cache/Default/Syntax Summary.cache": what the first
// start writes is read back by an independent reader in Python (struct and
// lz4.block), a start over unchanged files parses nothing, and a cache that
// is stale, damaged, foreign or unwritable is rebuilt without complaint.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/cache_file.h"
#include "core/task_pool.h"
#include "tandril/text/syntax/syntax_summary.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/syntax/catalogue_fixture.h"

namespace {

using catalogue_test::catalogue_fixture;

// One line per path, per time and per summary, fields split by '|' and
// lists by ','.
char const python_reader[] = R"(
import struct, sys, lz4.block
data = open(sys.argv[1], 'rb').read()
key1, key2, raw, packed = struct.unpack_from('<QQII', data, 0)
assert (key1, key2) == (0x4c07eedeeb541dc5, 0), (key1, key2)
assert len(data) == 24 + packed
p = lz4.block.decompress(data[24:], uncompressed_size=raw)
pos = 0
def take(fmt):
    global pos
    v = struct.unpack_from(fmt, p, pos)
    pos += struct.calcsize(fmt)
    return v[0]
def text():
    global pos
    n = take('<I')
    s = p[pos:pos + n].decode('utf-8')
    pos += n
    return s
def texts():
    return [text() for _ in range(take('<I'))]
for path in texts():
    print('path', path)
for _ in range(take('<I')):
    print('time', take('<q'))
for _ in range(take('<I')):
    fields = [text() for _ in range(5)]
    hidden = take('<B')
    shown = texts()
    hid = texts()
    print('summary', '|'.join(fields + [str(hidden), ','.join(shown), ','.join(hid)]))
assert pos == len(p), (pos, len(p))
)";

std::string cache_bytes(catalogue_test::loader const& resources) {
    auto found = resources.files.find(summary_cache_path);
    return found == resources.files.end() ? std::string() : found->second.bytes;
}

std::string python_decode(std::string const& file_bytes) {
    test_support::temporary_folder folder;
    std::string const path = folder.path() + "/summary.cache";
    std::ofstream(path, std::ios::binary) << file_bytes;
    return test_support::run_python(python_reader, {}, {path});
}

std::string lines_of(summary_cache_contents const& c) {
    std::string out;
    for (auto const& p : c.paths) out += "path " + p + "\n";
    for (auto t : c.mtimes) out += "time " + std::to_string(t) + "\n";
    auto join = [](std::vector<std::string> const& list) {
        std::string s;
        for (auto const& e : list) s += (s.empty() ? "" : ",") + e;
        return s;
    };
    for (auto const& s : c.summaries)
        out += "summary " + s.path + "|" + s.name + "|" + s.symbol_name + "|" + s.scope + "|" + s.first_line_match +
               "|" + (s.hidden ? "1" : "0") + "|" + join(s.file_extensions) + "|" + join(s.hidden_file_extensions) +
               "\n";
    return out;
}

summary_cache_contents decoded(catalogue_test::loader const& resources) {
    std::string payload;
    std::string const file = cache_bytes(resources);
    EXPECT_TRUE(decode_cache_file(file.data(), file.data() + file.size(), summary_cache_key1, summary_cache_key2,
                                  &payload));
    auto contents = decode_summary_cache(payload);
    EXPECT_TRUE(contents.has_value());
    return contents ? *contents : summary_cache_contents();
}

std::set<std::string> listing(SyntaxCatalogue& c) {
    std::set<std::string> out;
    for (auto const& s : c.list_syntaxes())
        out.insert(s.path + "|" + s.name + "|" + s.scope + "|" + (s.hidden ? "1" : "0"));
    return out;
}

TEST_F(catalogue_fixture, the_first_start_writes_summaries_that_python_reads_back_as_the_catalogue_holds_them) {
    test_support::log_lines log;
    SyntaxCatalogue& c = start();
    EXPECT_EQ(log.containing("generating syntax summary").size(), 1u);
    ASSERT_FALSE(cache_bytes(resources).empty());

    summary_cache_contents const contents = decoded(resources);
    std::string const read_by_python = python_decode(cache_bytes(resources));
    EXPECT_EQ(read_by_python, lines_of(contents));
    EXPECT_NE(read_by_python.find("summary Packages/ShellScript/Bash.corvane-syntax|Shell Script (Bash)|Shell|"
                                  "source.shell.bash|^#!.*\\b(bash|sh)\\b|0|sh,bashrc|.bash_aliases\n"),
              std::string::npos)
        << read_by_python;

    // Every definition the scan kept has a slot; the broken one's is empty.
    std::set<std::string> from_cache;
    std::map<std::string, std::string> symbols_by_scope = c.symbol_names_by_scope();
    ASSERT_EQ(contents.paths.size(), contents.summaries.size());
    for (size_t i = 0; i < contents.summaries.size(); ++i) {
        SyntaxSummary const& s = contents.summaries[i];
        EXPECT_EQ(contents.mtimes[i], resources.files.at(contents.paths[i]).mtime);
        if (s.path.empty()) {
            EXPECT_EQ(contents.paths[i], "Packages/Broken/Broken.corvane-syntax");
            continue;
        }
        EXPECT_EQ(s.path, contents.paths[i]);
        if (s.path == "Packages/HTML/HTML.tmLanguage") continue;
        from_cache.insert(s.path + "|" + s.name + "|" + s.scope + "|" + (s.hidden ? "1" : "0"));
        if (!s.scope.empty()) {
            EXPECT_EQ(symbols_by_scope[s.scope], s.symbol_name) << s.path;
        }
        for (auto const& ext : s.file_extensions) EXPECT_FALSE(c.lookup_extension(ext).empty()) << ext;
    }
    EXPECT_EQ(from_cache, listing(c));
    EXPECT_FALSE(from_cache.empty());
}

TEST_F(catalogue_fixture, an_unchanged_start_parses_nothing_and_a_touched_file_rebuilds) {
    start();
    std::set<std::string> const first = listing(*catalogue);
    unsigned long const first_value = catalogue->change_value.current();
    catalogue.reset();

    test_support::log_lines log;
    resources.syntax_reads = 0;
    SyntaxCatalogue& again = start();
    EXPECT_EQ(resources.syntax_reads, 0);
    EXPECT_TRUE(log.containing("generating syntax summary").empty());
    EXPECT_TRUE(log.containing("error parsing lexer").empty());
    // The deprecated definition is told of on every rescan, cached or not.
    EXPECT_EQ(log.containing("ignoring deprecated syntax definition: Packages/HTML/HTML.tmLanguage").size(), 1u);
    EXPECT_EQ(listing(again), first);
    EXPECT_EQ(again.change_value.current(), first_value);

    std::string const before = cache_bytes(resources);
    auto& json = resources.files.at("Packages/JSON/JSON.corvane-syntax");
    json.mtime = ++resources.clock;
    again.rescan();
    EXPECT_EQ(log.containing("generating syntax summary").size(), 1u);
    EXPECT_GT(resources.syntax_reads, 0);
    EXPECT_NE(cache_bytes(resources), before);
    EXPECT_NE(python_decode(cache_bytes(resources)).find("time " + std::to_string(json.mtime) + "\n"),
              std::string::npos);
    EXPECT_EQ(listing(again), first);
    EXPECT_NE(again.change_value.current(), first_value);
}

TEST_F(catalogue_fixture, damaged_or_foreign_caches_are_rebuilt_silently) {
    start();
    std::set<std::string> const first = listing(*catalogue);
    std::string const good = cache_bytes(resources);
    catalogue.reset();

    std::string payload;
    ASSERT_TRUE(decode_cache_file(good.data(), good.data() + good.size(), summary_cache_key1, summary_cache_key2,
                                  &payload));
    std::string foreign;
    ASSERT_TRUE(encode_cache_file(payload.data(), payload.size(), summary_cache_key1, 1, &foreign));
    std::string cut_payload;
    ASSERT_TRUE(encode_cache_file(payload.data(), payload.size() / 2, summary_cache_key1, summary_cache_key2,
                                  &cut_payload));
    std::string padded_payload;
    std::string const padded = payload + "x";
    ASSERT_TRUE(encode_cache_file(padded.data(), padded.size(), summary_cache_key1, summary_cache_key2,
                                  &padded_payload));
    struct {
        char const* what;
        std::string bytes;
    } const cases[] = {
        {"truncated file", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, cache_file_header_size)},
        {"empty file", ""},
        {"foreign key", foreign},
        {"payload cut short", cut_payload},
        {"payload with bytes left over", padded_payload},
    };
    for (auto const& t : cases) {
        resources.files[summary_cache_path] = {t.bytes, ++resources.clock};
        test_support::log_lines log;
        SyntaxCatalogue& c = start();
        EXPECT_EQ(log.containing("generating syntax summary").size(), 1u) << t.what;
        for (auto const& line : log.lines) {
            bool const expected = line.find("generating syntax summary") != std::string::npos ||
                                  line.find("error parsing lexer: Packages/Broken/") != std::string::npos ||
                                  line.find("unable to parse firstLineMatch") != std::string::npos ||
                                  line.find("ignoring deprecated syntax definition") != std::string::npos;
            EXPECT_TRUE(expected) << t.what << ": " << line;
        }
        EXPECT_EQ(listing(c), first) << t.what;
        EXPECT_EQ(cache_bytes(resources), good) << t.what;
        catalogue.reset();
    }
}

TEST_F(catalogue_fixture, an_unwritable_cache_leaves_the_catalogue_whole_and_the_next_start_rebuilds) {
    resources.refused_prefixes = {"Cache/"};
    start();
    std::set<std::string> const first = listing(*catalogue);
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(cache_bytes(resources).empty());
    catalogue.reset();
    test_support::log_lines log;
    start();
    EXPECT_EQ(log.containing("generating syntax summary").size(), 1u);
    EXPECT_EQ(listing(*catalogue), first);
}

TEST(catalogue_summaries_threads, summaries_read_on_the_pool_stay_in_their_files_slots) {
    if (!global_task_pool()) init_task_pool();
    catalogue_test::loader resources;
    for (int i = 0; i < 96; ++i) {
        std::string const n = std::to_string(i);
        std::string body = "%YAML 1.2\n---\nname: S" + n + "\nscope: source.s" + n + "\nfile_extensions: [s" + n +
                           "]\ncontexts:\n  main:\n    - match: x" + n + "\n      scope: k\n";
        if (i % 11 == 5) body = "%YAML 1.2\n---\nname: [broken\n";
        resources.files["Packages/S" + n + "/S" + n + ".corvane-syntax"] = {body, 1};
    }
    SyntaxCatalogue c(&resources, nullptr, nullptr);
    summary_cache_contents const contents = decoded(resources);
    ASSERT_EQ(contents.summaries.size(), 96u);
    for (size_t i = 0; i < contents.summaries.size(); ++i) {
        std::string const& path = contents.paths[i];
        std::string const n = path.substr(std::string("Packages/S").size(), path.find('/', 10) - 10);
        SyntaxSummary const& s = contents.summaries[i];
        if (std::stoi(n) % 11 == 5) {
            EXPECT_TRUE(s.path.empty()) << path;
            continue;
        }
        EXPECT_EQ(s.path, path);
        EXPECT_EQ(s.name, "S" + n);
        EXPECT_EQ(c.find_syntax_for_file("x.s" + n).str(), path);
    }
    EXPECT_EQ(python_decode(cache_bytes(resources)), lines_of(contents));
}

}  // namespace
