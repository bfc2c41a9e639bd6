// Loading files into fresh token storages: a corpus made by iconv and uconv
// from one UTF-8 sample, checked against the tools' own decoding; syntax
// choice; contents loads; cancelling; failures; synchronous loads.

#include "tandril/text/token/source/file_buffer_source.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/default_directory.h"
#include "core/file_info.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/mutex.h"
#include "core/path_functions.h"
#include "core/sanitizers.h"
#include "core/semaphore.h"
#include "core/tempfile.h"
#include "core/thread.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/encoding/file_out_stream.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/token/source/hexadecimal_encoding.h"
#include "tandril/text/token/source/load_memory_estimate.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/core/code_page_names.h"
#include "tests/core/run_queue_until.h"
#include "tests/core/write_bytes.h"
#include "tests/support/child_process.h"
#include "tests/support/measure_in_child.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

// Stands in for the buffer, which the source only passes on.
alignas(8) char buffer_tag;
// Just the address counts: it is compared with what the source passes back, and it must not be
// dereferenced, since no TextBuffer object lives there.
TextBuffer* const the_buffer = reinterpret_cast<TextBuffer*>(&buffer_tag);

// One finish_load call as the source made it. A null storage means that the load failed; the
// thread is noted at the moment of the call, because a later look from the test would say nothing
// about it.
struct delivery {
    TextBuffer* buffer = nullptr;
    std::unique_ptr<TokenStorage> storage;
    bool on_main_thread = false;
};

// A source whose finished loads land in a list instead of a buffer.
class recording_source : public FileBufferSource {
public:
    // An encoding of 0 asks for detection, and the fallback matters when detection gives up. The
    // default limit of 16777216 bytes is 16 MiB, far above the corpus files, so a test that wants
    // the oversized case passes its own.
    recording_source(std::string const& path, text_encoding encoding, uint64_t limit = 16777216,
                     text_encoding fallback = encoding_windows_1252)
        : FileBufferSource(path, encoding, limit), fallback(fallback) {}

    // Held without a lock: completions are expected on the main thread, where the tests read the
    // list too. The on_main_thread flag lets the fixture's load check that expectation.
    std::vector<delivery> delivered;

protected:
    // Answers from the member because the_buffer cannot be asked for its setting. The check also
    // shows that the pointer given to load arrives here unchanged.
    text_encoding fallback_encoding_of(TextBuffer* buffer) override {
        EXPECT_EQ(buffer, the_buffer);
        return fallback;
    }
    void finish_load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) override {
        delivered.push_back({buffer, std::move(storage), is_main_thread()});
    }

private:
    text_encoding fallback;
};

// A chooser that holds the reader inside it: `asked` is signalled when the
// reader arrives, and the reader goes on (with no syntax) once `answer` is.
struct held_chooser {
    // Both semaphores start at zero, so either side may arrive first without losing a signal: a
    // reader that signals before the test waits leaves a count behind.
    semaphore asked{0};
    semaphore answer{0};

    // The closure keeps a pointer to this object, so the object must outlive the reader's stay in
    // the chooser: a test has to signal `answer` and let the load finish before the scope ends. It
    // suits loads on a reader; a synchronous load asks the chooser on the main thread, which would
    // then wait for a signal it has to give itself.
    void install(recording_source* source) {
        source->set_syntax_chooser([this](int, char32_t const*, char32_t const*) -> SP<SyntaxHandle> {
            asked.signal();
            answer.wait();
            return nullptr;
        });
    }
};

// Log lines, which readers write from their own threads.
class log_lines : public log_listener {
public:
    // Registering in the body means that the lock and the vector already exist when the first line
    // arrives; the destructor deregisters before they go away.
    log_lines() { register_log_listener(this); }
    ~log_lines() override { deregister_log_listener(this); }

    // The text comes with a length and is copied here, so the stored line does not depend on the
    // caller's memory after the call returns.
    void log(log_location const&, char const* text, unsigned long len) override {
        lock_guard hold(&lock);
        lines.emplace_back(text, len);
    }
    int count_starting_with(std::string const& prefix) {
        lock_guard hold(&lock);
        int n = 0;
        // The comparison yields 0 or 1, which is added up. A line shorter than the prefix compares
        // unequal, because compare clamps the length to what the line has.
        for (std::string const& line : lines) n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

private:
    mutex lock;
    std::vector<std::string> lines;
};

std::u32string utf32(std::string const& utf8) { return convert_utf8_to_utf32(substring(utf8)); }

std::string replace_all(std::string text, std::string const& from, std::string const& to) {
    // The search resumes behind the inserted text. For "a\nb" with "\n" replaced by "\r\n", the
    // match at 1 gives "a\r\nb" and the search goes on from 3; resuming at 1 would find the same
    // line feed again without end. `from` must not be empty, since an empty string is found
    // everywhere.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Lines from many scripts, so that every code page keeps some of its own
// characters, with characters outside the BMP for UTF-16 and GB18030.
std::string sample_paragraph() {
    return "Hello, plain ASCII first: the quick brown fox.\n"
           "Latin-1: café déjà vu, naïve façade, Ærø, ß, ¡olé! ½ ¼ © ® ±\n"
           "Central Europe: Łódź, Příliš žluťoučký kůň, Győr ő ű, Čačak\n"
           "Baltic & Nordic: ąčęėįšųūž, Ķēniņš, ðþŋ ĸ, Þórður\n"
           "South: ğüşıöç İstanbul, Ħal Għargħur ċ ġ ż, Moștenire ș ț\n"
           "Celtic: ŵŷ ḃḋḟṁṗṡṫ\n"
           "Cyrillic: Съешь же ещё этих мягких булок, Ґанок їжак є\n"
           "Greek: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία ΆΈΉ\n"
           "Hebrew: דג סקרן שט בים מאוכזב\n"
           "Arabic: صِف خَلقَ خَودِ كَمِثلِ الشَمسِ\n"
           "Vietnamese: Tiếng Việt đơn giản ơư ĐƠ\n"
           "Signs: € ‰ ™ • – — “quoted” ‘single’ … † ‡ ƒ\n"
           "Boxes: ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼ ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■\n"
           "Mac: ◊ ∂ ∑ ∏ π ∫ Ω √ ≠ ﬁ ﬂ ı ˆ ˜\n"
           "Chinese: 中文编码测试，汉字。 Emoji: 😀🎉 and 𝄞 clef\n"
           "\n"
           "\tlast line of the paragraph\n";
}

// Large enough that the reader takes several pieces.
std::string sample_text() {
    // Whole paragraphs are added until there are at least 120000 bytes. With pieces of 32768 bytes
    // that makes four reads or more, so characters and line breaks can fall on piece borders.
    std::string text;
    while (text.size() < 120000) text += sample_paragraph();
    return text;
}

// What the reader makes of "Hexadecimal" bytes: two digits a byte, a blank
// after every second byte, a line break instead of every eighth blank.
std::string hex_dump(std::string const& bytes) {
    // An independent rendering in Python, so the reader's dump is not checked against code of its
    // own kind. The five bytes "ab\0cd" become "6162 0063 64": no blank follows a last byte that
    // stands alone in its group.
    return test_support::run_python(
        "import sys\n"
        "data = sys.stdin.buffer.read()\n"
        "out = []\n"
        "for i, b in enumerate(data):\n"
        "    out.append('%02x' % b)\n"
        "    if i % 2 == 1: out.append('\\n' if i % 16 == 15 else ' ')\n"
        "sys.stdout.write(''.join(out))\n",
        bytes);
}

// For conversions that must succeed completely; calls with iconv -c go to run_command directly,
// since dropping characters changes the exit status. The failure message reads argv[0] to argv[3],
// so the command needs at least four entries.
std::string tool(std::vector<std::string> const& argv, std::string const& input) {
    test_support::command_output const result = test_support::run_command(argv, input);
    EXPECT_EQ(result.exit_status, 0) << argv[0] << " " << argv[1] << " " << argv[2] << " " << argv[3];
    return result.out;
}

class file_buffer_source_test : public ::testing::Test {
protected:
    // Runs once per suite name. The tests use this class under two names, so in one process both
    // calls can happen twice and have to tolerate that.
    static void SetUpTestSuite() {
        init_core();
        open_file_read_gate();
    }

    // file_with dereferences the folder, so a test must stop here if none could be made.
    // googletest builds a new fixture for each test, which gives each its own folder.
    void SetUp() override { ASSERT_NE(folder, nullptr); }

    // Loops pass the same name round after round, such as "corpus", so one file is rewritten with
    // the next bytes. A load has to be finished before its name is used again.
    std::string file_with(std::string const& name, std::string const& bytes) {
        std::string const path = std::string(folder->path()) + "/" + name;
        write_bytes(path, bytes);
        return path;
    }

    // The storage starts with the `plain` handle, which lets a test tell by pointer whether a load
    // replaced the syntax or left it alone.
    std::unique_ptr<TokenStorage> fresh_storage() { return std::make_unique<TokenStorage>(plain); }

    // Starts the load and runs the main queue until the source has its
    // result.
    delivery load(recording_source* source, std::unique_ptr<TokenStorage> storage = nullptr) {
        source->load(the_buffer, storage ? std::move(storage) : fresh_storage());
        // The wait ends when something is in the list, so `delivered` has to be empty on entry; an
        // old entry would be taken for the result of this load.
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return !source->delivered.empty(); }));
        // A wait that ran out is already reported above. Leaving with an empty delivery avoids
        // calling back() on an empty vector, and the caller's check for a null storage then ends
        // the test.
        if (source->delivered.empty()) return {};
        EXPECT_EQ(source->delivered.size(), 1u);
        delivery d = std::move(source->delivered.back());
        // Emptied so that the same source can load again through this function; the moved-from
        // entry would otherwise satisfy the next wait at once.
        source->delivered.clear();
        EXPECT_EQ(d.buffer, the_buffer);
        EXPECT_TRUE(d.on_main_thread);
        return d;
    }

    // Runs every completion that the readers have posted so far.
    void settle() {
        // Idle readers come first, because only then have their completions been posted. The
        // marker pushed afterwards stands behind those completions, so once it has run they have
        // run too. With the steps swapped, a reader could post after the marker, and a test that
        // expects no delivery would look too early.
        file_read_queue::process().wait_until_idle();
        bool done = false;
        px_main_work_queue().push([&done] { done = true; });
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return done; }));
    }

    std::unique_ptr<tempfile> folder{create_tempdir()};
    // Kept by the fixture so that the handle outlives the storages and can be compared with
    // syntax_handle() after a load.
    SP<SyntaxHandle> plain{new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text")};
    // Lives as long as one test, so a count covers that test's lines from its start and none from
    // earlier tests.
    log_lines log;
};

struct corpus_case {
    std::string name;
    std::string bytes;           // the file
    std::string expected_utf8;   // the oracle's decoding, line breaks as LF
    // Zero leaves the choice to detection; another value names the encoding outright, and the
    // bytes are then read as that page without guessing.
    text_encoding requested = 0;
    // Reaches the source through recording_source and matters only for a case whose detection
    // fails, such as the Windows 1251 one below.
    text_encoding fallback = encoding_windows_1252;
    text_encoding encoding = 0;  // what the storage must report
    line_ending ending = line_ending::LF;
};

// The sample in every encoding the editor reads, made and decoded back by
// iconv and uconv.
std::vector<corpus_case> make_corpus() {
    std::string const sample = sample_text();
    std::vector<corpus_case> corpus;
    for (page_case const& page : pages) {
        corpus_case c;
        c.name = page.iconv_name;
        // -c leaves out what the page cannot hold; its exit status says so.
        c.bytes = test_support::run_command({"iconv", "-c", "-f", "UTF-8", "-t", page.iconv_name}, sample).out;
        // iconv composes Vietnamese base letters with the tone marks that
        // follow them; the file holds them apart, as ICU's table reads them.
        c.expected_utf8 = page.code == 31 ? tool({"uconv", "-f", "windows-1258", "-t", "UTF-8"}, c.bytes)
                                          : tool({"iconv", "-f", page.iconv_name, "-t", "UTF-8"}, c.bytes);
        // Single-byte pages look alike to a detector, so the code is requested by number and the
        // storage has to report the same number back.
        c.requested = page.code;
        c.encoding = page.code;
        corpus.push_back(std::move(c));
    }
    // Detection gives up on Windows 1251 bytes and takes the fallback.
    corpus_case detected = corpus[23];
    // The case is picked by position: index 23 must hold code 24. If the table of pages were
    // reordered, this check would fail instead of another page being tested under the wrong name.
    EXPECT_EQ(detected.requested, 24);
    detected.name += " detected through the fallback";
    // The bytes and the expected text stay those of the explicit case; just the route changes.
    // With 0 requested and 24 as fallback, the result must be the same as when 24 is asked for
    // directly.
    detected.requested = 0;
    detected.fallback = 24;
    corpus.push_back(std::move(detected));

    // Apart from the UTF-8 form with a BOM, one tool writes the bytes and the other decodes them,
    // so a quirk of one does not cancel itself out.
    struct unicode_form {
        char const* name;
        std::vector<std::string> make;
        std::vector<std::string> decode;
        // Zero for the forms that detection must recognise, with or without a BOM; GB18030 is the
        // one that has to be named.
        text_encoding requested;
        text_encoding encoding;
    } const forms[] = {
        {"UTF-8", {"uconv", "-f", "UTF-8", "-t", "UTF-8"}, {"iconv", "-f", "UTF-8", "-t", "UTF-8"}, 0, encoding_utf8},
        {"UTF-8 with BOM",
         {"uconv", "-f", "UTF-8", "-t", "UTF-8", "--add-signature"},
         {"uconv", "-f", "UTF-8", "-t", "UTF-8", "--remove-signature"},
         0,
         encoding_utf8_bom},
        {"UTF-16 LE", {"iconv", "-f", "UTF-8", "-t", "UTF-16LE"}, {"uconv", "-f", "UTF-16LE", "-t", "UTF-8"}, 0,
         encoding_utf16_le},
        {"UTF-16 BE", {"iconv", "-f", "UTF-8", "-t", "UTF-16BE"}, {"uconv", "-f", "UTF-16BE", "-t", "UTF-8"}, 0,
         encoding_utf16_be},
        {"UTF-16 LE with BOM",
         {"uconv", "-f", "UTF-8", "-t", "UTF-16LE", "--add-signature"},
         {"iconv", "-f", "UTF-16", "-t", "UTF-8"},
         0,
         encoding_utf16_le_bom},
        {"UTF-16 BE with BOM",
         {"uconv", "-f", "UTF-8", "-t", "UTF-16BE", "--add-signature"},
         {"iconv", "-f", "UTF-16", "-t", "UTF-8"},
         0,
         encoding_utf16_be_bom},
        {"GB18030", {"uconv", "-f", "UTF-8", "-t", "gb18030"}, {"iconv", "-f", "GB18030", "-t", "UTF-8"},
         encoding_gb18030, encoding_gb18030},
    };
    for (unicode_form const& form : forms) {
        corpus_case c;
        c.name = form.name;
        // Made without -c and with the exit status checked, because a Unicode encoding can hold
        // the whole sample and a dropped character would be an error here.
        c.bytes = tool(form.make, sample);
        c.expected_utf8 = tool(form.decode, c.bytes);
        c.requested = form.requested;
        c.encoding = form.encoding;
        corpus.push_back(std::move(c));
    }

    // Other line endings, in a single-byte and a multi-byte encoding.
    struct ending_form {
        char const* name;
        char const* target;
        char const* oracle;
        text_encoding requested;
        text_encoding encoding;
        char const* line_break;
        line_ending ending;
    } const endings[] = {
        {"UTF-8 CR LF", "UTF-8", "UTF-8", 0, encoding_utf8, "\r\n", line_ending::CRLF},
        {"UTF-8 CR", "UTF-8", "UTF-8", 0, encoding_utf8, "\r", line_ending::CR},
        {"UTF-16 LE CR LF", "UTF-16LE", "UTF-16LE", 0, encoding_utf16_le, "\r\n", line_ending::CRLF},
        {"UTF-16 BE CR", "UTF-16BE", "UTF-16BE", 0, encoding_utf16_be, "\r", line_ending::CR},
        {"Windows 1252 CR LF", "CP1252", "CP1252", encoding_windows_1252, encoding_windows_1252, "\r\n",
         line_ending::CRLF},
    };
    for (ending_form const& form : endings) {
        corpus_case c;
        c.name = form.name;
        // The breaks are changed in the UTF-8 text before it is converted, so in UTF-16 a CR LF
        // becomes two units of two bytes. Changing bytes afterwards would shift the units behind
        // them.
        std::string const source = replace_all(sample, "\n", form.line_break);
        c.bytes = test_support::run_command({"iconv", "-c", "-f", "UTF-8", "-t", form.target}, source).out;
        // The oracle keeps the file's breaks, while the storage holds LF whatever the file used.
        // The same replacement is therefore undone on the decoded text before the comparison.
        c.expected_utf8 = replace_all(tool({"iconv", "-f", form.oracle, "-t", "UTF-8"}, c.bytes), form.line_break, "\n");
        c.requested = form.requested;
        c.encoding = form.encoding;
        c.ending = form.ending;
        corpus.push_back(std::move(c));
    }

    corpus_case binary;
    binary.name = "binary with an early NUL";
    // The literal is split after \x7f because the E that follows is a hexadecimal digit and would
    // join the escape. Seven bytes, the NUL and 70001 more make 70009: beyond two pieces of 32768,
    // and odd, so the dump ends in a half-filled group. A character cut by substr does no harm,
    // since the dump works on bytes.
    binary.bytes = std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(1, '\0') + sample.substr(0, 70001);
    binary.expected_utf8 = hex_dump(binary.bytes);
    binary.encoding = encoding_hexadecimal;
    corpus.push_back(std::move(binary));

    corpus_case ascii;
    ascii.name = "ASCII only";
    ascii.bytes = test_support::run_command({"iconv", "-c", "-f", "UTF-8", "-t", "ASCII"}, sample).out;
    ascii.expected_utf8 = tool({"uconv", "-f", "US-ASCII", "-t", "UTF-8"}, ascii.bytes);
    // Pure ASCII reads the same in many encodings, so detection commits to none and the storage
    // must say undefined, not UTF-8.
    ascii.encoding = encoding_undefined;
    corpus.push_back(std::move(ascii));
    return corpus;
}

// The fixture again, under the name that labels its tests as threaded.
using file_buffer_source_threads = file_buffer_source_test;

TEST_F(file_buffer_source_threads, every_encoding_loads_as_its_oracle_decodes_it) {
    for (char const* program : {"iconv", "uconv", "python3"}) {
        if (!test_support::have_program(program)) {
            GTEST_SKIP() << program << " is missing";
        }
    }
    for (corpus_case const& c : make_corpus()) {
        SCOPED_TRACE(c.name);
        // A corpus file that kept nothing of its encoding would prove nothing.
        ASSERT_GT(c.bytes.size(), 40000u);
        // ASCII text and a hexadecimal dump have no byte above 0x7f by nature. In the other cases
        // at least one must be there, or decoding with the wrong table would give the same text
        // and pass.
        if (c.encoding != encoding_undefined && c.encoding != encoding_hexadecimal) {
            ASSERT_TRUE(std::any_of(c.expected_utf8.begin(), c.expected_utf8.end(), [](char b) { return b & 0x80; }));
        }

        recording_source source(file_with("corpus", c.bytes), c.requested, 16777216, c.fallback);
        delivery d = load(&source);
        ASSERT_NE(d.storage, nullptr);
        // Compared by name and not by number, so a failure says which two encodings differ.
        EXPECT_EQ(encoding_name(d.storage->encoding()).str(), encoding_name(c.encoding).str());
        EXPECT_EQ(d.storage->line_endings(), c.ending);
        EXPECT_FALSE(d.storage->line_endings_are_default());
        // Compared inside EXPECT_TRUE: EXPECT_EQ would print both texts on a mismatch, well over
        // 100000 characters each.
        EXPECT_TRUE(token_storage_check::text_of(*d.storage) == utf32(c.expected_utf8));
        EXPECT_EQ(token_storage_check::check(*d.storage), "");
    }
}

TEST_F(file_buffer_source_threads, bytes_that_are_not_utf8_are_logged_once_with_the_fallback) {
    // The byte 0xe9 opens a three-byte UTF-8 sequence, but a space follows where a continuation
    // byte would have to be. That makes the text invalid as UTF-8, while in the fallback page the
    // byte is é.
    std::string const bytes = "plain start\ncaf\xe9 and more\n";
    recording_source source(file_with("latin.txt", bytes), 0, 16777216, 13);
    delivery d = load(&source);
    ASSERT_NE(d.storage, nullptr);
    EXPECT_EQ(d.storage->encoding(), 13);
    EXPECT_TRUE(token_storage_check::text_of(*d.storage) == U"plain start\ncafé and more\n");
    // The first count allows a single such line for whatever file, the second asks for the path
    // and the name of encoding 13. Together they say that the only line logged is the right one.
    EXPECT_EQ(log.count_starting_with("unable to auto detect encoding for "), 1);
    EXPECT_EQ(log.count_starting_with("unable to auto detect encoding for " + display_path(substring(source.path())) +
                                      ", using fallback encoding Western (ISO 8859-15)"),
              1);
}

TEST_F(file_buffer_source_threads, the_first_piece_decides_the_line_ending) {
    // Appended apart from the table: g++ 12 warns wrongly about the copy in operator+.
    std::u32string split_pair_text(32767, U'x');
    // In the matching file 32767 letters and the CR fill the first piece of 32768 bytes exactly,
    // and the LF opens the second. The first piece sees a lone CR and so decides for CR, yet the
    // text must hold one break, not two: the LF has to be recognised as the rest of the pair.
    split_pair_text += U"\ny";
    struct case_ {
        char const* name;
        std::string bytes;
        line_ending ending;
        std::u32string text;
    } const cases[] = {
        // No break at all: the storage's own line ending stays.
        {"no break", "one line", line_ending::CR, U"one line"},
        {"mostly CR LF", "a\r\nb\r\nc\nd\r\n", line_ending::CRLF, U"a\nb\nc\nd\n"},
        {"mostly CR", "a\rb\rc\r\nd", line_ending::CR, U"a\nb\nc\nd"},
        {"LF CR pairs", "a\n\rb\n\rc", line_ending::LFCR, U"a\nb\nc"},
        {"a pair split between pieces", std::string(32767, 'x') + "\r\ny", line_ending::CR, split_pair_text},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        recording_source source(file_with("endings", c.bytes), 0);
        auto storage = fresh_storage();
        // Set to CR so that the case without a break can show where its ending comes from: the
        // file offers none, and CR can then only be what the storage had before.
        storage->set_default_line_endings(line_ending::CR);
        delivery d = load(&source, std::move(storage));
        ASSERT_NE(d.storage, nullptr);
        EXPECT_EQ(d.storage->line_endings(), c.ending);
        // Holds for the file without a break too: after a load the ending counts as settled, even
        // where its value is the one the storage came with.
        EXPECT_FALSE(d.storage->line_endings_are_default());
        EXPECT_TRUE(token_storage_check::text_of(*d.storage) == c.text);
    }
}

TEST_F(file_buffer_source_threads, the_chooser_is_asked_once_with_what_the_first_piece_says) {
    std::string const long_line(5000, 'w');
    struct case_ {
        char const* name;
        // The binary cases pass the length 5 as well, because construction from a bare literal
        // would stop at the NUL and leave "ab".
        std::string bytes;
        // Only a size above the limit counts as too large: 2000 bytes go over a limit of 1000 but
        // not over one of 2000, and a limit of 0 switches the check off.
        uint64_t limit;
        bool detect_binary;
        int mode;
        std::u32string text;
    } const cases[] = {
        {"first line after blank lines", "\n\n#!/usr/bin/env python3\nprint()\n", 16777216, true,
         syntax_mode_first_line, U"#!/usr/bin/env python3"},
        {"CR line endings are normalised first", "<?xml?>\r<a/>\r", 16777216, true, syntax_mode_first_line,
         U"<?xml?>"},
        {"a first line longer than 1024 characters", long_line + "\nnext\n", 16777216, true,
         syntax_mode_first_line, std::u32string(1024, U'w')},
        {"an empty first piece after line feeds", "\n\n\n", 16777216, true, syntax_mode_first_line, U""},
        {"larger than the limit", std::string(2000, 'a'), 1000, true, syntax_mode_over_size_limit, U""},
        {"no limit", std::string(2000, 'a'), 0, true, syntax_mode_first_line, std::u32string(1024, U'a')},
        {"as large as the limit", std::string(2000, 'a'), 2000, true, syntax_mode_first_line,
         std::u32string(1024, U'a')},
        {"binary", std::string("ab\0cd", 5), 16777216, true, syntax_mode_hexadecimal, U""},
        {"binary with hexadecimal display off", std::string("ab\0cd", 5), 16777216, false,
         syntax_mode_first_line, std::u32string(U"ab\0cd", 5)},
    };
    SP<SyntaxHandle> found(new SyntaxHandle("Packages/Found/Found.corvane-syntax", "Found"));
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        // A process-wide switch reached by reference. It is set before the load starts, since the
        // reader consults it while loading.
        hexadecimal_encoding_enabled() = c.detect_binary;
        recording_source source(file_with("chooser", c.bytes), 0, c.limit);
        struct asked {
            int calls = 0;
            int mode = -1;
            std::u32string text;
        } seen;
        // `seen` may be written on a reader thread. The test reads it after load has returned,
        // that is after the completion ran, so the two do not touch it at once.
        source.set_syntax_chooser([&seen, found](int mode, char32_t const* begin, char32_t const* end) {
            ++seen.calls;
            seen.mode = mode;
            // A null begin means that no line is passed, as for binary and oversized files; the
            // text then stays empty, which is what those cases expect.
            if (begin) seen.text.assign(begin, end);
            return found;
        });
        delivery d = load(&source);
        // Put back before the first ASSERT, which may leave the test early and would otherwise let
        // the switch leak into later tests.
        hexadecimal_encoding_enabled() = true;
        ASSERT_NE(d.storage, nullptr);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.mode, c.mode);
        EXPECT_TRUE(seen.text == c.text);
        // Compared by pointer: the storage must hold the very handle that the chooser returned,
        // not one with an equal name.
        EXPECT_EQ(d.storage->syntax_handle(), found.get());
    }
}

TEST_F(file_buffer_source_threads, a_chooser_without_an_answer_keeps_the_storage_syntax) {
    recording_source source(file_with("keep", "text\n"), 0);
    int calls = 0;
    source.set_syntax_chooser([&calls](int, char32_t const*, char32_t const*) -> SP<SyntaxHandle> {
        ++calls;
        return nullptr;
    });
    delivery d = load(&source);
    ASSERT_NE(d.storage, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.storage->syntax_handle(), plain.get());
    // The chooser went with that load; the next one asks nobody.
    d = load(&source);
    // Still 1 after two loads, so the chooser is used up by the load that asked it and has to be
    // set again for the next one.
    EXPECT_EQ(calls, 1);
}

TEST_F(file_buffer_source_threads, the_file_state_is_taken_from_the_stat_when_reading_starts) {
    std::string const path = file_with("stat.txt", "twelve bytes");
    recording_source source(path, 0);
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_unknown);
    // A size of -1 marks that no stat has been taken, which a real size cannot be confused with,
    // not even that of an empty file.
    EXPECT_EQ(source.file_info().size, -1);
    EXPECT_EQ(source.display_name(), "stat.txt");
    delivery d = load(&source);
    ASSERT_NE(d.storage, nullptr);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_valid);
    EXPECT_EQ(source.file_info().size, 12);
    EXPECT_EQ(source.file_info().write_time, to_file_time(st.st_mtim));
    EXPECT_EQ(source.file_info().inode, st.st_ino);
    // The path inside file_info stays empty after a stat; the file's path is to be had from
    // source.path().
    EXPECT_TRUE(source.file_info().path.empty());
    EXPECT_EQ(source.progress(), 0.0f);
}

TEST_F(file_buffer_source_threads, a_missing_file_completes_without_a_storage) {
    // The file is not created, so opening fails. The load must still complete, with a null
    // storage, or a buffer would wait for it for good.
    recording_source source(std::string(folder->path()) + "/missing.txt", 0);
    delivery d = load(&source);
    EXPECT_EQ(d.storage, nullptr);
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_failed);
    EXPECT_EQ(log.count_starting_with("Unable to open " + source.path()), 1);
}

TEST_F(file_buffer_source_threads, a_read_error_never_passes_for_the_file) {
    // The reader's own memory file opens, but its first page is not mapped;
    // a folder opens too and is no file at all.
    for (bool synchronous : {false, true}) {
        // The two paths fail at different steps. The memory file counts as a regular file and gets
        // as far as the read, which fails at address 0; the folder is turned away by its type
        // before that.
        for (std::string const& path : {std::string("/proc/self/mem"), std::string(folder->path())}) {
            SCOPED_TRACE(path + (synchronous ? " synchronous" : " on a reader"));
            recording_source source(path, 0);
            source.set_load_synchronously(synchronous);
            delivery d = load(&source);
            EXPECT_EQ(d.storage, nullptr);
        }
    }
    // Two lines, one from the load on a reader and one from the synchronous load, so both ways of
    // loading report the error.
    EXPECT_EQ(log.count_starting_with("Error reading /proc/self/mem"), 2);
    EXPECT_EQ(log.count_starting_with(std::string(folder->path()) + " is not a regular file"), 2);
}

TEST_F(file_buffer_source_threads, an_empty_path_leaves_the_storage_as_made) {
    recording_source source("", 0);
    auto storage = fresh_storage();
    // The unique_ptr is moved away in the next line, so the raw pointer is what remains to show
    // that the same storage comes back.
    TokenStorage* made = storage.get();
    delivery d = load(&source, std::move(storage));
    EXPECT_EQ(d.storage.get(), made);
    EXPECT_EQ(d.storage->size(), 0);
    EXPECT_TRUE(d.storage->line_endings_are_default());
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_unknown);
}

TEST_F(file_buffer_source_threads, an_empty_file_loads_as_an_empty_text) {
    recording_source source(file_with("empty", ""), 0);
    delivery d = load(&source);
    ASSERT_NE(d.storage, nullptr);
    EXPECT_EQ(d.storage->size(), 0);
    EXPECT_EQ(d.storage->encoding(), encoding_undefined);
    // This is the difference from an empty path: here a file was opened and its stat taken, so the
    // state is valid although the text is just as empty.
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_valid);
}

TEST_F(file_buffer_source_threads, progress_follows_the_bytes_read) {
    std::string const bytes = sample_text();
    recording_source source(file_with("progress", bytes), 0);
    held_chooser chooser;
    chooser.install(&source);
    source.load(the_buffer, fresh_storage());
    // The chooser is asked after the first piece and holds the reader there.
    chooser.asked.wait();
    // Progress is the bytes read over the size of the file. One piece of 32768 bytes out of at
    // least 120000 gives a little over a quarter at most, and the held reader keeps the value
    // still while it is compared.
    EXPECT_EQ(source.progress(), 32768.0f / static_cast<float>(bytes.size()));
    chooser.answer.signal();
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !source.delivered.empty(); }));
    EXPECT_EQ(source.progress(), 0.0f);
    EXPECT_TRUE(token_storage_check::text_of(*source.delivered[0].storage) == utf32(bytes));
}

TEST_F(file_buffer_source_threads, a_cancelled_load_delivers_nothing) {
    std::string const path = file_with("cancel", sample_text());
    {
        recording_source source(path, 0);
        source.load(the_buffer, fresh_storage());
        // Depending on timing the reader may not have begun, may be reading or may have posted its
        // completion already. In each of these cases nothing may arrive.
        source.cancel();
        EXPECT_EQ(source.progress(), 0.0f);
        settle();
        EXPECT_TRUE(source.delivered.empty());
        // The result of the stat is dropped along with the text, so the source looks as if it had
        // not tried to load.
        EXPECT_EQ(source.file_state(), FileBufferSource::file_state_unknown);
    }
    {
        // Cancelled while the reader is inside the chooser: nothing more is
        // appended and the chooser's answer is not taken.
        recording_source source(path, 0);
        held_chooser chooser;
        chooser.install(&source);
        source.load(the_buffer, fresh_storage());
        chooser.asked.wait();
        source.cancel();
        // Needed before settle, which waits for idle readers: a reader left inside the chooser
        // would never become idle.
        chooser.answer.signal();
        settle();
        EXPECT_TRUE(source.delivered.empty());
    }
    {
        // A source closed while its load runs is not touched by the completion.
        auto source = std::make_unique<recording_source>(path, 0);
        source->load(the_buffer, fresh_storage());
        // The load may still be running or its completion may be queued. Settling afterwards runs
        // that completion with the source gone, so it has to notice this by itself.
        source.reset();
        settle();
    }
}

TEST_F(file_buffer_source_threads, a_new_load_replaces_the_running_one) {
    recording_source source(file_with("twice", sample_text()), 0);
    source.load(the_buffer, fresh_storage());
    auto second = fresh_storage();
    // Remembered to tell the two loads apart: both read the same file and give equal texts, so
    // just the address shows whose result was delivered.
    TokenStorage* second_storage = second.get();
    delivery d = load(&source, std::move(second));
    EXPECT_EQ(d.storage.get(), second_storage);
    // The replaced load may finish later than the new one. Once the readers are idle and the queue
    // has run, the list must still be empty.
    settle();
    EXPECT_TRUE(source.delivered.empty());
}

TEST_F(file_buffer_source_threads, a_prioritised_load_is_read_next) {
    // Four loads hold the readers inside their choosers; three more queue.
    struct held_load {
        std::unique_ptr<recording_source> source;
        // Separate semaphores per load let the test release one chosen reader. The struct sits
        // behind a unique_ptr so that the address held by its chooser stays the same while the
        // vector grows.
        semaphore asked{0}, answer{0};
    };
    std::vector<std::unique_ptr<held_load>> loads;
    mutex lock;
    std::vector<int> asked_order;
    for (int i = 0; i < file_read_queue::reader_limit + 3; ++i) {
        auto held = std::make_unique<held_load>();
        held->source = std::make_unique<recording_source>(file_with("held" + std::to_string(i), "text\n"), 0);
        // `i` and the pointer are captured by value because both change with the next round,
        // before the chooser may have run; the lock and the order list are shared by reference.
        held->source->set_syntax_chooser([&, i, h = held.get()](int, char32_t const*, char32_t const*) {
            {
                lock_guard hold(&lock);
                asked_order.push_back(i);
            }
            h->asked.signal();
            h->answer.wait();
            return SP<SyntaxHandle>();
        });
        held->source->load(the_buffer, fresh_storage());
        // Waiting after each of the first loads fixes the order 0, 1, 2, 3 and fills the readers.
        // The later loads cannot reach their choosers yet, so waiting for them here would not end.
        if (i < file_read_queue::reader_limit) held->asked.wait();
        loads.push_back(std::move(held));
    }
    loads[6]->source->prioritize_load();
    // Prioritising has a second effect: the default directory becomes the folder of that file.
    EXPECT_EQ(get_default_directory(), branch_path(loads[6]->source->path()).str());
    // Freeing one reader at a time makes the order of taking exact.
    loads[0]->answer.signal();
    // Load 6 was queued last but must take the reader that load 0 gave up. Its arrival is awaited
    // before the next release, otherwise two free readers could race for 4 and 5.
    loads[6]->asked.wait();
    loads[6]->answer.signal();
    loads[4]->asked.wait();
    loads[4]->answer.signal();
    loads[5]->asked.wait();
    // Loads 1, 2 and 3 have held their readers since the start and 5 took the last free one. They
    // have to be released before settle can see idle readers.
    for (int i : {1, 2, 3, 5}) loads[i]->answer.signal();
    settle();
    for (auto& held : loads) EXPECT_EQ(held->source->delivered.size(), 1u);
    std::vector<int> const expected = {0, 1, 2, 3, 6, 4, 5};
    lock_guard hold(&lock);
    EXPECT_EQ(asked_order, expected);
}

TEST_F(file_buffer_source_threads, contents_load_instead_of_the_file) {
    std::string const path = file_with("contents.txt", "what the disk holds\n");
    std::string text;
    // Long lines make pieces longer than 32768 characters.
    for (int i = 0; text.size() < 200000; ++i) text += std::string(i % 7 == 0 ? 40000 : 30, 'a' + i % 26) + "é\n";
    text += "no final line feed 😀";
    // The encoding is chosen so that it does not fit the contents, which are UTF-8. This shows
    // that contents are not decoded with it, while the storage still reports it, as checked below.
    recording_source source(path, encoding_utf16_le);
    source.set_contents(std::string(text));
    // The contents can be read back from the time they are set, through the running load, until
    // the completion has run. They are compared three times: before, during and after.
    EXPECT_EQ(source.pending_contents(), text);
    source.load(the_buffer, fresh_storage());
    EXPECT_EQ(source.pending_contents(), text);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !source.delivered.empty(); }));
    TokenStorage const& storage = *source.delivered[0].storage;
    EXPECT_TRUE(token_storage_check::text_of(storage) == utf32(text));
    EXPECT_EQ(token_storage_check::check(storage), "");
    EXPECT_EQ(storage.encoding(), encoding_utf16_le);
    // A contents load says nothing about the file.
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_unknown);
    EXPECT_EQ(source.pending_contents(), "");
    // The helper load used further down waits for a non-empty list, so the result of the contents
    // load has to go first.
    source.delivered.clear();

    // The contents served one load; the next one reads the file.
    source.set_encoding(encoding_undefined);
    // The encoding was set back to undefined for this load, because the file holds plain ASCII and
    // UTF-16 would join its bytes in pairs.
    delivery d = load(&source);
    EXPECT_TRUE(token_storage_check::text_of(*d.storage) == U"what the disk holds\n");
}

TEST_F(file_buffer_source_test, a_synchronous_load_completes_before_it_returns) {
    std::string const bytes = replace_all(sample_text(), "\n", "\r\n");
    recording_source source(file_with("sync", bytes), 0);
    source.set_load_synchronously(true);
    bool chooser_on_main_thread = false;
    source.set_syntax_chooser([&](int, char32_t const*, char32_t const*) -> SP<SyntaxHandle> {
        chooser_on_main_thread = is_main_thread();
        return nullptr;
    });
    source.load(the_buffer, fresh_storage());
    // No queue is run between load and this check, so the delivery must have been made inside the
    // call.
    ASSERT_EQ(source.delivered.size(), 1u);
    EXPECT_TRUE(source.delivered[0].on_main_thread);
    EXPECT_TRUE(chooser_on_main_thread);
    TokenStorage const& storage = *source.delivered[0].storage;
    // The file has CR LF throughout and the sample has LF, so equality shows that the breaks were
    // normalised, also where a pair is split between two pieces.
    EXPECT_TRUE(token_storage_check::text_of(storage) == utf32(sample_text()));
    EXPECT_EQ(storage.line_endings(), line_ending::CRLF);
    EXPECT_EQ(storage.encoding(), encoding_utf8);
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_valid);
}

TEST_F(file_buffer_source_test, a_synchronous_load_reads_past_a_stat_size_of_zero) {
    // Files under /proc report size 0 but have contents.
    recording_source source("/proc/self/status", 0);
    source.set_load_synchronously(true);
    source.load(the_buffer, fresh_storage());
    ASSERT_EQ(source.delivered.size(), 1u);
    ASSERT_NE(source.delivered[0].storage, nullptr);
    // A reader that trusted the stat would stop at 0 bytes. Text can only be here if reading goes
    // on until the file itself ends.
    EXPECT_GT(source.delivered[0].storage->size(), 0);
}

TEST_F(file_buffer_source_test, file_info_can_be_reset_and_restored) {
    recording_source source("/nowhere/file", 0);
    file_info stat;
    // Filled in to show that a reset drops it: the path of the stored info is checked to be empty
    // further down.
    stat.path = substring("/somewhere");
    stat.size = 42;
    stat.write_time = 7;
    stat.inode = 9;
    source.reset_file_info(true, stat);
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_valid);
    EXPECT_EQ(source.file_info().size, 42);
    EXPECT_TRUE(source.file_info().path.empty());
    source.reset_file_info(false, stat);
    EXPECT_EQ(source.file_state(), FileBufferSource::file_state_failed);
    // A reset with `false` marks the state as failed but still takes over the numbers it is given,
    // so size and inode stay readable.
    EXPECT_EQ(source.file_info().size, 42);
    EXPECT_EQ(log.count_starting_with("unable to reset file info"), 1);

    recording_source other("/nowhere/file", 0);
    other.restore_file_state(source.file_state(), source.file_info());
    EXPECT_EQ(other.file_state(), FileBufferSource::file_state_failed);
    EXPECT_EQ(other.file_info().inode, 9u);
}

TEST_F(file_buffer_source_threads, the_out_stream_saves_to_the_file) {
    std::string const path = file_with("saved.txt", "old");
    recording_source source(path, 0);
    // The stream comes from the source and so writes to the source's own path; the load below then
    // has to find the new text in place of "old".
    std::unique_ptr<OutStream> out = source.create_out_stream(file_out_atomic);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("new text", 8), 8u);
    std::string error;
    int code = -1;
    EXPECT_TRUE(out->commit(&error, &code)) << error;
    // The stream is destroyed before the file is read again, so that nothing of it is still open
    // during the load.
    out.reset();
    delivery d = load(&source);
    EXPECT_TRUE(token_storage_check::text_of(*d.storage) == U"new text");
}

}  // namespace

namespace {

// A pipe without a writer would block a reader in open() for good; with
// four of them every later load would wait behind them.
TEST_F(file_buffer_source_threads, pipes_without_writers_are_refused_and_leave_the_readers_free) {
    std::vector<std::unique_ptr<recording_source>> pipes;
    // As many pipes as there are readers: if each of them held its reader in open(), none would be
    // left for the regular file that follows.
    for (int i = 0; i < file_read_queue::reader_limit; ++i) {
        std::string const path = std::string(folder->path()) + "/pipe" + std::to_string(i);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        pipes.push_back(std::make_unique<recording_source>(path, 0));
        pipes.back()->load(the_buffer, fresh_storage());
    }
    recording_source regular(file_with("regular", "what the disk holds\n"), 0);
    delivery d = load(&regular);
    ASSERT_NE(d.storage, nullptr);
    EXPECT_TRUE(token_storage_check::text_of(*d.storage) == U"what the disk holds\n");
    // The load of the regular file may have run some of these completions already, but not
    // necessarily all, so this waits until every pipe has its answer.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] {
        return std::all_of(pipes.begin(), pipes.end(), [](auto const& p) { return !p->delivered.empty(); });
    }));
    for (auto const& pipe : pipes) {
        EXPECT_EQ(pipe->delivered[0].storage, nullptr);
        EXPECT_EQ(log.count_starting_with(pipe->path() + " is not a regular file"), 1);
    }

    // A cancelled one gives its reader back as well.
    recording_source cancelled(pipes[0]->path(), 0);
    cancelled.load(the_buffer, fresh_storage());
    cancelled.cancel();
    // Doubles as a check: if the cancelled load still held a reader in open(), the wait for idle
    // readers would not end.
    settle();
    EXPECT_TRUE(cancelled.delivered.empty());
}

TEST_F(file_buffer_source_threads, devices_are_refused_as_not_regular_files) {
    for (bool synchronous : {false, true}) {
        // The two would mislead a reader in opposite ways, one without end and the other empty at
        // once, so the refusal has to rest on the type of the file and not on what a read returns.
        for (char const* path : {"/dev/zero", "/dev/null"}) {
            SCOPED_TRACE(std::string(path) + (synchronous ? " synchronous" : " on a reader"));
            recording_source source(path, 0);
            source.set_load_synchronously(synchronous);
            delivery d = load(&source);
            EXPECT_EQ(d.storage, nullptr);
        }
    }
    EXPECT_EQ(log.count_starting_with("/dev/zero is not a regular file"), 2);
    EXPECT_EQ(log.count_starting_with("/dev/null is not a regular file"), 2);
}

// Lets the process's address space (RLIMIT_AS) or data (RLIMIT_DATA) grow
// by `headroom` bytes beyond what it holds now.
bool limit_growth(int resource, uint64_t headroom) {
    // The file holds six page counts: index 0 is the total address space and index 5 the data with
    // the stack. The ones between are read just to get there.
    unsigned long long pages[6] = {};
    FILE* statm = std::fopen("/proc/self/statm", "r");
    bool const read = statm && std::fscanf(statm, "%llu %llu %llu %llu %llu %llu", &pages[0], &pages[1], &pages[2],
                                           &pages[3], &pages[4], &pages[5]) == 6;
    if (statm) std::fclose(statm);
    if (!read) return false;
    unsigned long long const held = resource == RLIMIT_DATA ? pages[5] : pages[0];
    // The count is in pages and the limit in bytes. With 50000 pages of 4096 bytes held and 256
    // MiB of headroom, the limit becomes 204800000 + 268435456 = 473235456 bytes.
    rlim_t const limit = rlim_t(held * uint64_t(sysconf(_SC_PAGESIZE)) + headroom);
    // The hard limit is lowered together with the soft one, and an ordinary process cannot raise
    // it again. So this belongs in a child that ends afterwards, not in the test process.
    rlimit const bound{limit, limit};
    return setrlimit(resource, &bound) == 0;
}

// Runs `work` in a child whose address space (or, with RLIMIT_DATA, whose
// data) may grow by `headroom` bytes at most, so that a load that ignored
// the bound would fail there, and returns the child's log lines, or a note
// of how it ended otherwise.
std::string run_with_memory_headroom(uint64_t headroom, std::function<void()> const& work,
                                     int resource = RLIMIT_AS) {
    int report[2];
    if (pipe(report) != 0) return "no pipe";
    pid_t const pid = fork();
    if (pid == 0) {
        // The child only writes, so it gives up its copy of the reading end.
        close(report[0]);
        alarm(60);  // a load that never ends fails the test instead of hanging it
        // The exit status tells where it went wrong: 3 is a limit that could not be set, 4 a
        // report not written in full, and the numbers from 5 up belong to the work passed in.
        if (!limit_growth(resource, headroom)) _exit(3);
        struct collector : log_listener {
            std::string lines;
            void log(log_location const&, char const* text, unsigned long len) override {
                lines.append(text, len);
                lines += '\n';
            }
        } collected;
        register_log_listener(&collected);
        work();
        deregister_log_listener(&collected);
        ssize_t const written = write(report[1], collected.lines.data(), collected.lines.size());
        // _exit and not return: the child is a copy of the test program and must not go on with
        // the tests, destructors and exit handlers that belong to the parent.
        _exit(written == ssize_t(collected.lines.size()) ? 0 : 4);
    }
    // The parent must close its writing end before it reads. The pipe reports its end only when no
    // writer is left, so the parent's own copy would keep it waiting.
    close(report[1]);
    // Read before waitpid: a child whose report fills the pipe blocks until somebody reads, and a
    // parent waiting for its exit would then wait for good.
    std::string const lines = test_support::read_until_closed(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Covers the alarm as well, which ends the child by a signal. The note returned holds none of
    // the refusals that callers search for, so their check fails and prints it.
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit status " + std::to_string(WEXITSTATUS(status));
    return lines;
}

TEST_F(file_buffer_source_threads, a_file_too_large_for_memory_is_refused_at_once) {
#if defined(CORVANE_ADDRESS_SANITIZER) || defined(CORVANE_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit this test sets";
#endif
    // 2 GiB of holes read as a hexadecimal dump: about 10 GB of storage.
    std::string const path = std::string(folder->path()) + "/sparse";
    {
        int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // Extending the file leaves a hole of 2147483648 bytes that takes next to no disk space
        // but reads as zeros. NUL bytes make it binary, which is why it would be loaded as a dump.
        ASSERT_EQ(ftruncate(fd, off_t(2) << 30), 0);
        ::close(fd);
    }
    // An endless device is refused as well, before a byte of it is read.
    struct endless_case {
        std::string path;
        // The start of the expected log line. For the large file it stops before the amount of
        // memory, which depends on the estimate.
        std::string refusal;
    };
    endless_case const cases[] = {
        {path, path + " is too large to open: it needs about "},
        {"/dev/zero", "/dev/zero is not a regular file"},
    };
    for (endless_case const& c : cases) {
        for (bool synchronous : {false, true}) {
            SCOPED_TRACE(c.path + (synchronous ? " synchronous" : " on a reader"));
            std::string const lines = run_with_memory_headroom(uint64_t(1) << 30, [&] {
                recording_source source(c.path, 0);
                source.set_load_synchronously(synchronous);
                source.load(the_buffer, fresh_storage());
                if (!run_until(&px_main_work_queue(), [&] { return !source.delivered.empty(); })) _exit(5);
                // A storage here means that the load went through although it had to be refused,
                // so the child reports 6 in place of its log lines.
                if (source.delivered[0].storage) _exit(6);
            });
            EXPECT_NE(lines.find(c.refusal), std::string::npos) << lines;
        }
    }
    // With room to spare the same bound lets a file through.
    std::string const small = file_with("small", sample_text());
    std::string const lines = run_with_memory_headroom(uint64_t(1) << 30, [&] {
        recording_source source(small, 0);
        source.set_load_synchronously(true);
        source.load(the_buffer, fresh_storage());
        if (!source.delivered[0].storage || source.delivered[0].storage->size() == 0) _exit(7);
    });
    EXPECT_EQ(lines.find("too large"), std::string::npos) << lines;
}

// A file that grows while it is read is held to the bound as it is read.
TEST_F(file_buffer_source_threads, a_file_growing_past_the_bound_is_refused) {
#if defined(CORVANE_ADDRESS_SANITIZER) || defined(CORVANE_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit this test sets";
#endif
    // The file starts small and is admitted without trouble, so a refusal can only come from a
    // check repeated while reading.
    std::string const path = file_with("growing", sample_text());
    std::string const lines = run_with_memory_headroom(uint64_t(256) << 20, [&] {
        recording_source source(path, 0);
        held_chooser chooser;
        chooser.install(&source);
        source.load(the_buffer, fresh_storage());
        // The reader stands still after its first piece, which makes sure that the file grows
        // between the stat and the following reads.
        chooser.asked.wait();
        // Holes after the text: cheap to make, endless to read.
        if (truncate(path.c_str(), off_t(64) << 30) != 0) _exit(8);
        chooser.answer.signal();
        if (!run_until(&px_main_work_queue(), [&] { return !source.delivered.empty(); })) _exit(5);
        if (source.delivered[0].storage) _exit(6);
    });
    EXPECT_NE(lines.find(path + " is too large to open: it needs about "), std::string::npos) << lines;
}

}  // namespace


namespace {

// Files of the shapes that text comes in, with the characters and lines
// the reader counts; no token repeats, since the storage shares repeated
// ones and unique ones are the dearest.
struct text_shape {
    std::string name;
    std::string bytes;
    uint64_t lines = 0;
    bool hexadecimal = false;
};

// The format must take exactly two ints: the number of the line and that number times `step`.
// Lines are added whole, so the text may exceed `size` by less than one line, and `*lines`
// receives the count of line feeds.
std::string lines_of(uint64_t* lines, size_t size, char const* format, int step) {
    std::string text;
    char line[160];
    for (int i = 0; text.size() < size; ++i) {
        // The buffer limits a line to 159 characters; a longer one would be cut by snprintf and
        // lose its line feed.
        std::snprintf(line, sizeof line, format, i, i * step);
        text += line;
    }
    *lines = uint64_t(std::count(text.begin(), text.end(), '\n'));
    return text;
}

std::vector<text_shape> text_shapes(size_t size) {
    std::vector<text_shape> shapes(5);
    shapes[0].name = "one line";
    // The format has no line feed, so the whole text is a single line and the count stays 0.
    shapes[0].bytes = "[" + lines_of(&shapes[0].lines, size, "{\"id\":%d,\"name\":\"item%d\",\"ok\":true},", 7);
    shapes[1].name = "short lines";
    // With a step of 0 the second number is 0, and %.0d prints nothing for 0. That uses up the
    // argument without a trace and leaves lines of 24 bytes, which hold 23 characters because é
    // takes two bytes.
    shapes[1].bytes = lines_of(&shapes[1].lines, size, "B%09d some text \xc3\xa9%.0d\n", 0);
    shapes[2].name = "code";
    shapes[2].bytes = lines_of(&shapes[2].lines, size, "    if (value_%d > limit) result += compute(%d, \"text\");\n", 1);
    shapes[3].name = "hexadecimal";
    shapes[3].bytes.resize(size);
    unsigned state = 1;
    // A fixed start value gives the same bytes in each run, and the unsigned arithmetic wraps by
    // definition. The first state is 1103527590; shifted by 16 that is 16838, whose low byte is
    // 0xc6.
    for (char& c : shapes[3].bytes) c = char((state = state * 1103515245 + 12345) >> 16);
    shapes[3].hexadecimal = true;
    shapes[4].name = "UTF-16";
    // Half the size, because UTF-16 doubles each ASCII byte. The three other characters of a line
    // take two bytes in both encodings, so the result ends up slightly below `size`.
    std::string const text = lines_of(&shapes[4].lines, size / 2, "Zeile %d: gr\xc3\xb6\xc3\x9f" "er als \xce\xb6 %d\n", 3);
    // The byte order mark is put in front by hand, since iconv writes none when the byte order is
    // named in the target.
    shapes[4].bytes = "\xff\xfe" + test_support::run_command({"iconv", "-f", "UTF-8", "-t", "UTF-16LE"}, text).out;
    return shapes;
}

TEST_F(file_buffer_source_threads, the_estimate_covers_what_a_load_takes_at_most_twice_over) {
#if defined(CORVANE_ADDRESS_SANITIZER) || defined(CORVANE_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers' allocators hold far more than the editor's";
#endif
    for (text_shape const& shape : text_shapes(16 << 20)) {
        std::string const path = file_with("shape", shape.bytes);
        for (bool synchronous : {false, true}) {
            SCOPED_TRACE(shape.name + (synchronous ? " synchronous" : " on a reader"));
            // Measured in a child so that each load starts from the same state; memory kept from
            // an earlier shape would hide part of the growth.
            test_support::measured_outcome const m = test_support::measure_in_child([&] {
                recording_source source(path, 0);
                source.set_load_synchronously(synchronous);
                source.load(the_buffer, fresh_storage());
                if (!run_until(&px_main_work_queue(), [&] { return !source.delivered.empty(); })) return std::string();
                if (!source.delivered[0].storage) return std::string();
                // The number of characters goes back as text, because the storage itself ends with
                // the child. An empty string stands for a load that failed.
                return std::to_string(source.delivered[0].storage->size());
            });
            ASSERT_FALSE(m.text.empty()) << "the load failed";
            // What the reader counted once it had read every byte.
            load_sample const seen{shape.bytes.size(), std::stoull(m.text), shape.lines};
            // The sample covers the whole file, so nothing is extrapolated from a first piece:
            // this tests the cost per byte, character and line, not the guess about the rest.
            uint64_t const estimate = load_memory_estimate(shape.bytes.size(), seen, shape.hexadecimal, synchronous);
            // The peak is given in KiB and the estimate in bytes, so shifting by 10 brings both to
            // bytes.
            uint64_t const peak = uint64_t(m.peak_growth_kib) << 10;
            EXPECT_GE(estimate, peak) << "a load that fits the estimate may still run out";
            EXPECT_LE(estimate, 2 * peak) << "a load that would fit is refused";
        }
    }
}

// Ordinary short lines take over five bytes per input byte; an estimate of
// under two let this load start under a 400 MiB data limit and die.
TEST_F(file_buffer_source_threads, short_lines_past_the_data_limit_are_refused_and_the_editor_lives) {
#if defined(CORVANE_ADDRESS_SANITIZER) || defined(CORVANE_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers reserve more memory than the limit this test sets";
#endif
    uint64_t lines = 0;
    // 4700000 lines of 24 bytes. At five bytes of storage per input byte they need over 564
    // million, more than the 419430400 bytes that 400 MiB allow; at two per byte, 225.6 million
    // would seem to fit.
    std::string const path = file_with("short100m", lines_of(&lines, 112800000, "B%09d some text \xc3\xa9%.0d\n", 0));
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "synchronous" : "on a reader");
        std::string const lines_logged = run_with_memory_headroom(
            uint64_t(400) << 20,
            [&] {
                recording_source source(path, 0);
                source.set_load_synchronously(synchronous);
                source.load(the_buffer, fresh_storage());
                if (!run_until(&px_main_work_queue(), [&] { return !source.delivered.empty(); })) _exit(5);
                if (source.delivered[0].storage) _exit(6);
            },
            RLIMIT_DATA);
        EXPECT_NE(lines_logged.find(path + " is too large to open: it needs about "), std::string::npos)
            << lines_logged;
    }
}

// Whatever the estimate lets through, a failed allocation ends the load,
// not the editor.
TEST_F(file_buffer_source_threads, an_allocation_that_fails_mid_load_refuses_the_file_and_the_editor_lives) {
#if defined(CORVANE_ADDRESS_SANITIZER) || defined(CORVANE_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers reserve more memory than the limit this test sets";
#endif
    // Index 2 is the "code" shape. At 64 MiB it needs far more than the 16 MiB left to it later,
    // whatever a byte of text costs in storage.
    std::string const path = file_with("code", text_shapes(64 << 20)[2].bytes);
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "synchronous" : "on a reader");
        // 4 GiB lets the load pass the check at its start, so that what ends it is an allocation
        // and not the estimate.
        std::string const lines_logged = run_with_memory_headroom(uint64_t(4) << 30, [&] {
            recording_source source(path, 0);
            source.set_load_synchronously(synchronous);
            // Admitted with room to spare; once the first piece is in, the
            // room is gone.
            source.set_syntax_chooser([](int, char32_t const*, char32_t const*) -> SP<SyntaxHandle> {
                // Called from inside the load, after the first piece and before the rest is
                // stored. Data may then grow by 16 MiB more, and the following pieces run into
                // that limit.
                if (!limit_growth(RLIMIT_DATA, 16 << 20)) _exit(7);
                return nullptr;
            });
            source.load(the_buffer, fresh_storage());
            if (!run_until(&px_main_work_queue(), [&] { return !source.delivered.empty(); })) _exit(5);
            if (source.delivered[0].storage) _exit(6);
        });
        // A different message from the refusal by estimate, so finding it shows which way the load
        // ended. That the child could hand over its log at all shows that the process survived the
        // failed allocation.
        EXPECT_NE(lines_logged.find("not enough memory to open " + path), std::string::npos) << lines_logged;
    }
}

}  // namespace
