// The built program as an indexing worker, driven through its two channels
// as the crawler drives it: its command line is checked, its replies match
// what the same packages give in this process, it runs at lowered priority,
// and it ends once the editor it names is gone.

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/shm_channel.h"
#include "core/string_buffer.h"
#include "index/file_indexer.h"
#include "index/index_records.h"
#include "index/syntax_hash.h"
#include "index/worker_protocol.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/index/worker_packages.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace {

using index_test::write_bytes;

std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";

// A worker of this process on fresh channels, with the test packages as its
// built-in packages unless another folder of them is given; `editor_pid` is
// the process it watches.
struct worker_rig {
    explicit worker_rig(pid_t editor_pid, int job, std::string builtin = "") {
        if (builtin.empty()) {
            builtin = temp.path() + "/builtin";
            index_test::write_worker_packages(builtin);
        }
        // The names are made from this process's id, the job number and a last number that is 0
        // here. The worker gets them on its command line, so both channels are created before it
        // is started.
        request_name = crawl_request_channel_name(static_cast<unsigned>(getpid()), job, 0);
        reply_name = crawl_reply_channel_name(static_cast<unsigned>(getpid()), job, 0);
        std::string error;
        requests = create_shm_channel(request_name.c_str(), &error);
        replies = create_shm_channel(reply_name.c_str(), &error);
        EXPECT_TRUE(requests && replies) << error;
        // Eight arguments in all: the program, the switch, two channel names, the process to watch
        // and three folders. The test with seven and nine tries the counts on either side.
        worker = std::make_unique<test_support::child_process>(
            std::vector<std::string>{program, "--crawl", request_name, reply_name, std::to_string(editor_pid),
                                     temp.path() + "/data", temp.path() + "/local", builtin},
            test_support::environment_changes{"DISPLAY", "WAYLAND_DISPLAY"});
    }
    ~worker_rig() {
        // The worker goes first, so the channels are not destroyed while the rig still holds it.
        worker.reset();
        destroy_shm_channel(requests, request_name.c_str());
        destroy_shm_channel(replies, reply_name.c_str());
    }

    // The reply to one path, empty when none came within a generous bound
    // (package loading included).
    std::string ask(std::string const& path) {
        // A failed write and a missing reply both give an empty string. A real reply is never
        // empty, even for a file that is skipped, so callers can tell the two apart.
        if (!shm_write(requests, path.data(), path.size())) return {};
        string_buffer reply;
        if (!shm_read(replies, &reply, 0, 60000)) return {};
        return reply.str();
    }

    test_support::temporary_folder temp;
    std::string request_name;
    std::string reply_name;
    shm_channel* requests = nullptr;
    shm_channel* replies = nullptr;
    std::unique_ptr<test_support::child_process> worker;
};

TEST(crawl_worker, seven_or_nine_arguments_are_refused_before_any_channel) {
    for (int count : {7, 9}) {
        std::vector<std::string> argv{program, "--crawl"};
        while (static_cast<int>(argv.size()) < count) argv.push_back("0crawl0s0");
        // The count includes the program and the switch, so 7 means five filler words after them.
        // None of these names a real channel, and the exact error text shows that the count is
        // checked before they are used.
        test_support::child_result const result = test_support::run_child(argv, {});
        EXPECT_EQ(result.status, 1) << count;
        EXPECT_EQ(result.err, "Invalid argument count\n") << count;
    }
}

TEST(crawl_worker, replies_hold_the_symbols_of_the_file_in_this_process) {
    worker_rig rig(getpid(), 0);
    std::string const path = rig.temp.path() + "/sample.tern";
    std::string const text = index_test::worker_package_files()["Packages/Tern/sample.tern"];
    write_bytes(path, text);
    std::string const reply = rig.ask(path);
    substring section1, section2;
    // The two sections are parts of the reply's own text, so the reply has to stay alive as long
    // as they and the decoded names are used.
    ASSERT_TRUE(split_reply(reply, &section1, &section2)) << reply.size();
    std::vector<index_symbol_record> records;
    EXPECT_EQ(decode_file_record(section1, &records), syntax_hash("Packages/Tern/Tern.corvane-syntax"));

    index_test::in_process_services services;
    SP<TextBuffer> const buffer = index_test::tern_text_buffer(services, text);
    SymbolSettings symbol_settings(*services.meta_info, *services.catalogue);
    std::vector<symbol_region> expected;
    buffer->indexed_symbols(symbol_settings, 255, &expected);
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The worker sends rows and columns while the buffer gives text positions, so the expected
        // position is converted before the comparison.
        row_column const at = buffer->row_col(expected[i].region.begin());
        EXPECT_EQ(records[i].name, substring(expected[i].name));
        EXPECT_EQ(records[i].row, at.row) << expected[i].name;
        EXPECT_EQ(records[i].column, at.column) << expected[i].name;
        EXPECT_EQ(records[i].kind, static_cast<uint8_t>(expected[i].kind)) << expected[i].name;
        EXPECT_EQ(records[i].letter, expected[i].letter) << expected[i].name;
        EXPECT_EQ(records[i].flags, expected[i].type == symbol_type::reference ? symbol_reference_flag : 0);
    }

    // The same indexing here gives the same word table.
    file_indexer here(services.catalogue.get(), services.syntaxes.get(), services.meta_info.get());
    binary_output_stream out;
    here.index_file(path.c_str(), out);
    substring here1, here2;
    ASSERT_TRUE(split_reply(substring(out.begin, out.end), &here1, &here2));
    // Only the word tables are compared as bytes; the symbols in the first section have been
    // checked field by field above.
    EXPECT_EQ(section2, here2);

    // Skipped and unindexed files are answered too, one reply a request.
    std::string const large = rig.temp.path() + "/large.tern";
    // One byte over the largest size that is indexed, so the file is skipped because of its size
    // and not its content.
    write_bytes(large, std::string(max_indexed_file_size + 1, 'x'));
    write_bytes(rig.temp.path() + "/data.json", "{\"fn\": \"words\"}");
    write_bytes(rig.temp.path() + "/data.yaml", "fn: words");
    for (std::string const& name : {large, rig.temp.path() + "/data.json", rig.temp.path() + "/data.yaml",
                                    rig.temp.path() + "/missing.tern"}) {
        std::string const answer = rig.ask(name);
        ASSERT_TRUE(split_reply(answer, &section1, &section2)) << name;
        // The same answer for all four, the missing file included: a first section of 32 bytes and
        // an empty word table of three zero bytes. A request without a reply would leave the
        // sender waiting.
        EXPECT_EQ(section1.length(), 32u) << name;
        EXPECT_EQ(section2, substring(std::string(3, '\0'))) << name;
    }
}

// The shipped C syntax lists function definitions and macros, both forms.
TEST(crawl_worker, a_c_file_gives_every_kind_the_shipped_c_syntax_lists) {
    // The shipped packages take the place of the small test packages, and the rig then writes none
    // of its own.
    worker_rig rig(getpid(), 0, CORVANE_BINARY_DIR "/bin/Packages");
    std::string const path = rig.temp.path() + "/shapes.c";
    write_bytes(path,
                "#define LIMIT 10\n"
                "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
                "static int area(int w, int h)\n"
                "{\n"
                "    return MAX(w, h) * LIMIT;\n"
                "}\n"
                "\n"
                "int main(void) { return area(2, 3); }\n");
    std::string const reply = rig.ask(path);
    substring section1, section2;
    ASSERT_TRUE(split_reply(reply, &section1, &section2)) << reply.size();
    std::vector<index_symbol_record> records;
    EXPECT_EQ(decode_file_record(section1, &records), syntax_hash("Packages/C++/C.tmLanguage"));
    std::vector<std::pair<std::string, int32_t>> definitions;
    for (index_symbol_record const& r : records) {
        // The calls and macro uses inside the function bodies come back as references and are left
        // out here, so the list holds each name once, at its definition.
        if (!(r.flags & symbol_reference_flag)) definitions.push_back({r.name.str(), r.row});
    }
    // Rows count from 0. The two macros are on rows 0 and 1, area is on row 2, its body and the
    // blank line take rows 3 to 6, and main is on row 7.
    std::vector<std::pair<std::string, int32_t>> const expected{{"LIMIT", 0}, {"MAX", 1}, {"area", 2}, {"main", 7}};
    EXPECT_EQ(definitions, expected);
}

TEST(crawl_worker, a_worker_runs_at_lowered_cpu_and_io_priority) {
    worker_rig rig(getpid(), 1);
    // Answering shows it has started and set its priority.
    write_bytes(rig.temp.path() + "/a.tern", "module m\n");
    ASSERT_FALSE(rig.ask(rig.temp.path() + "/a.tern").empty());
    pid_t const pid = rig.worker->process_id();
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the name in parentheses; nice is the 19th of the line.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    // The reading happens in the condition, so the body is empty. Counting from 3 to 19 makes 17
    // reads and leaves the nice value in field.
    for (int i = 3; i <= 19 && fields >> field; ++i) {
    }
    EXPECT_EQ(field, "5") << line;
    // Called by number because the C library has no wrapper for it; the 1 says that the id is that
    // of a single process. The result holds the class above bit 13 and the level below: 2 shifted
    // by 13 is 16384, plus 7 gives 16391.
    long const io_priority = syscall(SYS_ioprio_get, 1, pid);
    EXPECT_EQ(io_priority, (2 << 13) | 7) << "best effort, level 7";
}

TEST(crawl_worker, a_worker_ends_with_status_1_once_its_editor_is_gone) {
    test_support::child_process editor({"/bin/sleep", "600"}, {});
    ASSERT_TRUE(editor.started());
    // The worker watches the sleep process and not this one, so the test can end its editor
    // without ending itself.
    worker_rig rig(editor.process_id(), 2);
    write_bytes(rig.temp.path() + "/a.tern", "module m\n");
    // An answer proves that the worker was running normally before its editor is killed, so the
    // exit that follows is not a failed start.
    ASSERT_FALSE(rig.ask(rig.temp.path() + "/a.tern").empty());
    kill(editor.process_id(), SIGKILL);
    EXPECT_EQ(rig.worker->finish(10000), 1);
    // No signal ended it: the worker noticed the loss and left by itself with status 1.
    EXPECT_EQ(rig.worker->end_signal(), 0);
}

}  // namespace
