// One requested file indexed as a worker does, in this process: the reply's
// symbols are the buffer's indexed symbols of the same text, its word table
// the one built from the buffer's words; files that are skipped or not
// indexed are still answered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_info.h"
#include "index/build_word_table.h"
#include "index/file_indexer.h"
#include "index/index_records.h"
#include "index/syntax_hash.h"
#include "index/word_table_io.h"
#include "index/worker_protocol.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/index/worker_packages.h"

namespace {

using index_test::in_process_services;
using index_test::write_bytes;

struct reply_parts {
    std::string bytes;
    file_record_header header;
    std::vector<index_symbol_record> records;
    std::string section2;
};

// Runs one file through a fresh indexer and takes the reply apart as its receiver would. A reply
// that does not split into two sections fails the calling test here, so the tests need not check
// the framing themselves.
reply_parts index_one(in_process_services& services, std::string const& path) {
    file_indexer indexer(services.catalogue.get(), services.syntaxes.get(), services.meta_info.get());
    binary_output_stream out;
    indexer.index_file(path.c_str(), out);
    reply_parts parts;
    parts.bytes.assign(out.begin, out.end);
    // Both sections are cut from the copy kept in parts, not from the stream, which ends with this
    // function.
    substring section1, section2;
    EXPECT_TRUE(split_reply(parts.bytes, &section1, &section2));
    parts.header = decode_file_record_header(section1);
    decode_file_record(section1, &parts.records);
    parts.section2 = section2.str();
    return parts;
}

// Encodes a word table alone, so that a reply's second section can be compared with it byte for
// byte.
std::string written(word_table const& table) {
    binary_output_stream out;
    write_word_table(out, table);
    return std::string(out.begin, out.end);
}

TEST(file_indexer, a_tern_file_gives_the_buffers_indexed_symbols_and_words) {
    in_process_services services;
    test_support::temporary_folder temp;
    std::string const path = temp.path() + "/sample.tern";
    // The sample, and a line whose name is not ASCII: columns count characters.
    std::string const text =
        index_test::worker_package_files()["Packages/Tern/sample.tern"] + "  fn \xc3\xa9t\xc3\xa9_fn(\n";
    write_bytes(path, text);
    reply_parts const reply = index_one(services, path);

    // The same text in a buffer of this process.
    SP<TextBuffer> const buffer = index_test::tern_text_buffer(services, text);
    SymbolSettings symbol_settings(*services.meta_info, *services.catalogue);
    std::vector<symbol_region> expected;
    buffer->indexed_symbols(symbol_settings, 255, &expected);
    // Guards the comparison below: two empty lists would agree and prove nothing.
    ASSERT_GE(expected.size(), 6u);

    file_info info;
    ASSERT_TRUE(stat_file(path.c_str(), &info));
    EXPECT_EQ(reply.header.size, text.size());
    EXPECT_EQ(reply.header.mtime, static_cast<uint64_t>(info.write_time));
    EXPECT_EQ(reply.header.stamp, current_syntax_stamp(*services.catalogue, *services.meta_info));
    // The line above compares the stamp with a value computed by the program itself, so it would
    // follow a change on both sides. This one pins the low byte to a literal.
    EXPECT_EQ(reply.header.stamp & 0xff, 7u);
    EXPECT_EQ(reply.header.syntax_hash, syntax_hash("Packages/Tern/Tern.corvane-syntax"));
    ASSERT_EQ(reply.records.size(), expected.size());
    // Records are compared by position, so the reply must keep the buffer's order as well as its
    // contents.
    for (size_t i = 0; i < expected.size(); ++i) {
        // The reply holds a row and a column where the buffer holds an offset, so the start of the
        // symbol's region is converted before the two are compared.
        row_column const at = buffer->row_col(expected[i].region.begin());
        index_symbol_record const& r = reply.records[i];
        EXPECT_EQ(r.name, substring(expected[i].name)) << i;
        EXPECT_EQ(r.row, at.row) << expected[i].name;
        EXPECT_EQ(r.column, at.column) << expected[i].name;
        EXPECT_EQ(r.syntax_hash, syntax_hash(expected[i].syntax)) << expected[i].name;
        // Any symbol that is not a reference must have a flags value of exactly 0, with no other
        // bit set.
        EXPECT_EQ(r.flags, expected[i].type == symbol_type::reference ? symbol_reference_flag : 0);
        EXPECT_EQ(r.kind, static_cast<uint8_t>(expected[i].kind));
        EXPECT_EQ(r.letter, expected[i].letter);
    }
    EXPECT_EQ(reply.records.back().flags, symbol_reference_flag) << "references come last";

    word_table words;
    build_word_table(buffer->words_with_scopes(), &words);
    // Comparing encoded bytes also requires that equal word lists are written in the same order
    // each time.
    EXPECT_EQ(reply.section2, written(words));
    EXPECT_GT(reply.section2.size(), 3u);
}

TEST(file_indexer, files_that_are_skipped_or_not_indexed_are_answered_empty) {
    in_process_services services;
    test_support::temporary_folder temp;
    // A table without words is still written, as three zero bytes. Other tests therefore take a
    // second section longer than 3 bytes as proof that words were found.
    std::string const empty_table(3, '\0');
    struct case_ {
        char const* name;
        std::string bytes;
        char const* syntax;  // the syntax hash the reply carries; null: 0
    };
    // The cases differ in how far the answer goes. The empty and the oversized .tern files carry
    // syntax hash 0 despite their extension, while the JSON, YAML and plain text files carry the
    // hash of their syntax but no symbols or words. The true size is reported for all five,
    // including the one that is a single byte over the limit.
    case_ const cases[] = {
        {"empty.tern", "", nullptr},
        {"data.json", "{\"key\": \"fn value\"}\n", "Packages/JavaScript/JSON.corvane-syntax"},
        {"data.yaml", "key: fn value\n", "Packages/YAML/YAML.corvane-syntax"},
        {"notes.txt", "fn plain words\n", SyntaxCatalogue::plain_text_path},
        {"large.tern", std::string(max_indexed_file_size + 1, 'x'), nullptr},
    };
    for (case_ const& c : cases) {
        std::string const path = temp.path() + "/" + c.name;
        write_bytes(path, c.bytes);
        reply_parts const reply = index_one(services, path);
        EXPECT_EQ(reply.header.size, c.bytes.size()) << c.name;
        EXPECT_EQ(reply.header.syntax_hash, c.syntax ? syntax_hash(c.syntax) : 0) << c.name;
        EXPECT_TRUE(reply.records.empty()) << c.name;
        EXPECT_EQ(reply.section2, empty_table) << c.name;
    }
    // A file that cannot be found still gets a complete reply, with marker values for size and
    // time in place of real ones, so that a reader can tell it from an empty file, whose size is
    // 0.
    reply_parts const missing = index_one(services, temp.path() + "/missing.tern");
    EXPECT_EQ(missing.bytes.size(), 43u);
    EXPECT_EQ(missing.header.size, unknown_file_size);
    EXPECT_EQ(missing.header.mtime, unknown_file_time);
    // A folder that was a file when the job listed it is answered too.
    std::filesystem::create_directories(temp.path() + "/folder.tern");
    // Only the empty contents are required for a folder; its header is left unchecked.
    reply_parts const folder = index_one(services, temp.path() + "/folder.tern");
    EXPECT_TRUE(folder.records.empty());
    EXPECT_EQ(folder.section2, empty_table);
}

TEST(file_indexer, a_syntax_that_does_not_compile_gives_no_symbols_and_no_words) {
    in_process_services services;
    // The first rule is valid and would match the text "fine fine" with a function name scope,
    // while the second has an unclosed group. Getting no symbols therefore shows that one bad
    // pattern disables the whole syntax, not just its own rule.
    services.resources.files["Packages/Broken/Broken.corvane-syntax"] = {
        "%YAML 1.2\n---\nname: Broken\nscope: source.broken\nfile_extensions:\n  - brk\ncontexts:\n  main:\n"
        "    - match: 'fine'\n      scope: entity.name.function.broken\n    - match: '(fine'\n      scope: x\n",
        1};
    // The catalogue was built with the services, before this syntax was added, so it has to scan
    // again to offer it for the .brk extension.
    services.catalogue->rescan();
    test_support::temporary_folder temp;
    std::string const path = temp.path() + "/a.brk";
    write_bytes(path, "fine fine\n");
    reply_parts const reply = index_one(services, path);
    // The hash still names the syntax chosen for the file, even though that syntax could not be
    // used.
    EXPECT_EQ(reply.header.syntax_hash, syntax_hash("Packages/Broken/Broken.corvane-syntax"));
    EXPECT_TRUE(reply.records.empty());
    EXPECT_EQ(reply.section2, std::string(3, '\0'));
}

TEST(file_indexer, a_file_of_exactly_4_mib_is_indexed) {
    in_process_services services;
    test_support::temporary_folder temp;
    std::string const path = temp.path() + "/large.tern";
    std::string bytes = "module big\n";
    // Pads the 11 bytes of the first line with one long run of x up to the limit itself. Together
    // with the case one byte larger, which is skipped, this fixes the limit as inclusive.
    bytes.resize(max_indexed_file_size, 'x');
    write_bytes(path, bytes);
    reply_parts const reply = index_one(services, path);
    EXPECT_EQ(reply.header.size, max_indexed_file_size);
    // Must stop the test on failure, because the next line reads element 0. One record also means
    // that the padding gives no symbol.
    ASSERT_EQ(reply.records.size(), 1u);
    EXPECT_EQ(reply.records[0].name, substring("big"));
}

TEST(file_indexer, plain_text_by_name_takes_the_syntax_its_first_line_matches) {
    in_process_services services;
    services.resources.files["Packages/Shell/Shell.corvane-syntax"] = {
        "%YAML 1.2\n---\nname: Shell\nscope: source.shell\nfirst_line_match: '^#!.*\\bsh\\b'\ncontexts:\n"
        "  main:\n    - match: '\\w+'\n      scope: word.shell\n",
        1};
    services.catalogue->rescan();
    test_support::temporary_folder temp;
    std::string const path = temp.path() + "/script";
    // The name has no extension, so only the first line can lead to the shell syntax: the pattern
    // finds "sh" as a whole word after the slash in "#!/bin/sh".
    write_bytes(path, "#!/bin/sh\necho words\n");
    reply_parts const reply = index_one(services, path);
    // Two choices are visible in one reply: the header keeps the syntax found by name, while the
    // words come from the one found by the first line. Plain text alone gives an empty table, as
    // notes.txt shows above.
    EXPECT_EQ(reply.header.syntax_hash, syntax_hash(SyntaxCatalogue::plain_text_path)) << "chosen by name";
    EXPECT_GT(reply.section2.size(), 3u) << "lexed with the syntax the first line chose";
}

}  // namespace
