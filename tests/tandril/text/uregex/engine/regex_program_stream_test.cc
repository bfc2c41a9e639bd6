// Stored programs: written and read back they are the same program; a cut
// or damaged one is refused, never run, or else holds together and runs
// without fault; and the verifier refuses the damage that would hang or
// overrun a run.

#include <gtest/gtest.h>

#include <random>

#include "tandril/text/uregex/engine/interface/regex_program_stream.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/uregex/engine/machine_runs.h"

namespace {

using regex_testing::set_of;

// Captures, classes beyond ASCII, look-aheads and line anchors are all in this one set, so cuts
// and random damage to its stored form have them to hit.
std::vector<std::string> const sample_patterns = {
    "def [A-Za-z_][A-Za-z0-9_]*", "(?i)\\b(?:if|else|while)\\b", "\"(?:[^\"\\\\\\n]|\\\\.)*\"", "#[^\\n]*",
    "(\\d+)(?:\\.(\\d+))?", "[\\x{e9}-\\x{ff}\\p{Greek}]+", "a(?=b)|c(?!d)", "^\\s*$"};

std::vector<char> stored(RegexSetProgram const& program) {
    binary_output_stream out;
    write_regex_set_program(out, program);
    return {out.begin, out.end};
}

// A refusal has to show twice, in the returned value and in the stream's own state; a reader that
// set only one would mislead callers that look at the other.
bool read_back(std::vector<char> const& bytes, RegexSetProgram* program) {
    binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
    bool const ok = read_regex_set_program(in, *program);
    EXPECT_EQ(ok, in.ok());
    return ok;
}

void expect_same_classes(std::vector<CharClass> const& a, std::vector<CharClass> const& b) {
    // ASSERT_EQ returns from this helper alone, which keeps the loop from indexing past the
    // shorter table; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        for (int w = 0; w < 4; ++w) EXPECT_EQ(a[i].ascii[w], b[i].ascii[w]) << i;
        EXPECT_EQ(a[i].categories, b[i].categories) << i;
        EXPECT_EQ(a[i].ranges, b[i].ranges) << i;
    }
}

std::vector<std::u32string> const probe_texts = {U"def name_1(x): # note", U"if (a) else \"q\\\"x\" 3.14",
                                                  U"ab cd \u00e9\u03b1\u03b2", U"   \n\nwhile"};

// Turns what a program does into a list that can be compared: for each start in each probe text
// the index found, followed by the end offset if there was a match. A start without a match adds
// just -1, so a program that finds nothing gives a list of -1 and no ends.
std::vector<int32_t> results_of(RegexSetProgram const& program) {
    std::vector<int32_t> out;
    RegexMatchState state;
    for (std::u32string const& t : probe_texts) {
        for (size_t from = 0; from <= t.size(); ++from) {
            regex_span<char32_t> bounds;
            int32_t const index = regex_set_search(program, t.data() + from, t.data() + t.size(), t.data(),
                                                   t.data() + t.size(), 0, &bounds, nullptr, state, {});
            out.push_back(index);
            if (index >= 0) out.push_back(static_cast<int32_t>(bounds.end - t.data()));
        }
    }
    return out;
}

TEST(regex_program_stream, a_written_program_reads_back_the_same) {
    RegexSetProgram const program = set_of(sample_patterns);
    RegexSetProgram back;
    ASSERT_TRUE(read_back(stored(program), &back));
    EXPECT_EQ(back.bytecode, program.bytecode);
    expect_same_classes(back.classes, program.classes);
    EXPECT_EQ(back.register_count, program.register_count);
    EXPECT_EQ(back.thread_bound, program.thread_bound);
    EXPECT_EQ(back.expression_registers, program.expression_registers);
    EXPECT_EQ(back.max_groups, program.max_groups);
    // Running both also covers what the fields above leave out, as far as it changes a result.
    EXPECT_EQ(results_of(back), results_of(program));
}

TEST(regex_program_stream, one_expression_reads_back_the_same) {
    RegexProgram program;
    std::string const pattern = "(\\w+)@(\\w+)\\.com";
    ASSERT_TRUE(compile_regex(program, nullptr, pattern.data(), pattern.data() + pattern.size()));
    binary_output_stream out;
    write_regex_program(out, program);
    binary_input_stream in(out.begin, out.end);
    RegexProgram back;
    ASSERT_TRUE(read_regex_program(in, back));
    EXPECT_EQ(back.bytecode, program.bytecode);
    expect_same_classes(back.classes, program.classes);
    EXPECT_EQ(back.register_count, program.register_count);
    EXPECT_EQ(back.thread_bound, program.thread_bound);
}

TEST(regex_program_stream, an_empty_input_gives_an_empty_program) {
    // Starts as a working program, so the checks below show that a failed read clears the old
    // contents and does not merely leave a new object empty.
    RegexSetProgram back = set_of({"a"});
    EXPECT_FALSE(read_back({}, &back));
    EXPECT_TRUE(back.bytecode.empty());
    EXPECT_TRUE(back.expression_registers.empty());
}

TEST(regex_program_stream, every_cut_is_refused_and_never_runs) {
    std::vector<char> const bytes = stored(set_of(sample_patterns));
    // From no bytes at all to one byte short; the full length is the stored program itself and
    // would be accepted.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        RegexSetProgram back;
        EXPECT_FALSE(read_back({bytes.begin(), bytes.begin() + static_cast<long>(cut)}, &back)) << cut;
        EXPECT_TRUE(back.bytecode.empty()) << cut;
    }
}

// Each damaged byte is refused, or the program still holds together and
// runs to its end (under the sanitizers, without a fault).
TEST(regex_program_stream, damaged_programs_are_refused_or_hold_together) {
    std::vector<char> const bytes = stored(set_of(sample_patterns));
    std::mt19937 rng(4242);
    int const rounds = token_testing::property_iterations(400);
    int refused = 0;
    for (int i = 0; i < rounds; ++i) {
        std::vector<char> damaged = bytes;
        int const flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f) {
            size_t const at = rng() % damaged.size();
            // About half of the damage puts in a random byte and the rest flips one bit, so that
            // 0x41 may become 0x43. A random byte can equal the old one and two flips can cancel
            // out, so an accepted program may be an undamaged one.
            damaged[at] = static_cast<char>(rng() % 2 ? rng() : damaged[at] ^ (1 << (rng() % 8)));
        }
        RegexSetProgram back;
        if (!read_back(damaged, &back)) {
            ++refused;
            EXPECT_TRUE(back.bytecode.empty());
            for (int32_t r : results_of(back)) EXPECT_EQ(r, -1);
            continue;
        }
        EXPECT_EQ(check_regex_set_program(back), "");
        // The results are not compared, since damage may have changed what the program matches;
        // the run only has to come to its end.
        results_of(back);
    }
    EXPECT_GT(refused, 0);
}

// The damage the verifier must catch, each in a program that is otherwise
// sound.
TEST(regex_program_stream, the_verifier_refuses_what_would_hang_or_overrun) {
    // The limits the cases start from: one expression with id 1, one group, and so two registers,
    // 0 and 1. A case then writes bytecode, or changes a copy of the sound program, that breaks
    // one rule.
    auto program_of = [](auto&& write) {
        RegexSetProgram p;
        p.expression_registers = {2};
        p.max_groups = 1;
        p.register_count = 2;
        p.thread_bound = 4;
        bytecode_writer w(p.bytecode, 1 << 20);
        write(w);
        EXPECT_FALSE(w.failed());
        return p;
    };
    auto finish = [](bytecode_writer& w) { w.emit(OPCODE_FINISH_SUCCESS, 1); };
    struct damage {
        char const* what;
        RegexSetProgram program;
    };
    std::vector<damage> cases;
    cases.push_back({"sound", program_of([&](bytecode_writer& w) {
                         w.emit(OPCODE_STORE, 0);
                         w.emit(OPCODE_MATCH_CHAR, 'a');
                         w.emit(OPCODE_STORE, 1);
                         finish(w);
                     })});
    // Going round without consuming, a thread would reach the same instruction at the same
    // position again and never stop.
    cases.push_back({"a loop that consumes nothing", program_of([&](bytecode_writer& w) {
                         w.emit_anchor(0, 0);
                         w.emit(OPCODE_COMPACT_SPAWN, 6);
                         w.emit(OPCODE_JUMP, 6);
                         finish(w);
                     })});
    cases.push_back({"a lookahead entered again from its own body", program_of([&](bytecode_writer& w) {
                         w.emit(OPCODE_LOOKAHEAD, 12);
                         w.emit(OPCODE_STORE, 0);
                         w.emit(OPCODE_JUMP, 8);
                         finish(w);
                     })});
    // Threads that double at each of 20 forks come to 2^20, or 1048576, without a character being
    // read.
    cases.push_back({"forks doubling at every instruction", program_of([&](bytecode_writer& w) {
                         for (int i = 0; i < 20; ++i) w.emit(OPCODE_SPAWN, static_cast<uint32_t>(4 * (i + 1)));
                         finish(w);
                     })});
    cases.push_back({"a store beyond the registers", program_of([&](bytecode_writer& w) {
                         w.emit(OPCODE_STORE, 2);
                         finish(w);
                     })});
    cases.push_back({"a finish of no expression", program_of([&](bytecode_writer& w) {
                         w.emit(OPCODE_FINISH_SUCCESS, 2);
                     })});
    cases.push_back({"a class beyond the table", program_of([&](bytecode_writer& w) {
                         w.emit(OPCODE_MATCH_CLASS, 1);
                         finish(w);
                     })});
    // Copies of the sound program with one field changed, so the bytecode cannot be the reason for
    // the refusal.
    RegexSetProgram no_word_class = cases[0].program;
    no_word_class.classes.clear();
    cases.push_back({"no word class", no_word_class});
    RegexSetProgram too_many_registers = cases[0].program;
    too_many_registers.expression_registers = {4};
    cases.push_back({"an expression with more registers than the program", too_many_registers});
    RegexSetProgram odd_groups = cases[0].program;
    odd_groups.max_groups = 2;
    cases.push_back({"registers and groups apart", odd_groups});

    for (damage const& d : cases) {
        // The row's name decides what is expected, so renaming the sound row turns its checks
        // round.
        bool const sound = std::string(d.what) == "sound";
        // The verifier is asked directly and again through the reader, which has to refuse the
        // same programs.
        EXPECT_EQ(check_regex_set_program(d.program).empty(), sound) << d.what;
        RegexSetProgram back;
        EXPECT_EQ(read_back(stored(d.program), &back), sound) << d.what;
        if (sound) {
            EXPECT_EQ(results_of(back), results_of(d.program));
        }
    }
}

// Counts larger than the bytes that follow are refused before anything is
// allocated for them.
TEST(regex_program_stream, counts_beyond_the_input_are_refused) {
    std::vector<char> const bytes = stored(set_of({"a"}));
    uint32_t const code_size = static_cast<uint32_t>(set_of({"a"}).bytecode.size());
    // The stream starts with a 4-byte code size and the code; the class count comes next, so with
    // n bytes of code it lies at 4 + n.
    size_t const class_count_at = 4 + code_size;
    for (size_t at : {size_t{0}, class_count_at}) {
        std::vector<char> damaged = bytes;
        // So near the top of 32 bits that a sum wraps: 0xFFFFFFF0 + 16 is 0, and a check made in
        // 32 bits could let the count through.
        uint32_t const huge = 0xFFFFFFF0;
        std::memcpy(&damaged[at], &huge, 4);
        RegexSetProgram back;
        EXPECT_FALSE(read_back(damaged, &back)) << at;
        EXPECT_TRUE(back.bytecode.empty());
    }
}

}  // namespace
