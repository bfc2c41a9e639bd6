/*
 * Writes compiled programs to a binary stream and reads them back. The write and read functions
 * mirror each other field by field, so a change to one order needs the same change in the other.
 * Reading goes in stages: each stored count is held against the bytes left before memory is sized
 * by it, then the whole program is checked, and only then is the start scan, which is not stored,
 * worked out again. A failure at any stage goes through refuse(), which fails the stream and
 * empties the program.
 */
#include "tandril/text/uregex/engine/interface/regex_program_stream.h"

#include <algorithm>

#include "tandril/text/uregex/engine/program/check_regex_program.h"

namespace {

// Beyond any program the compiler makes; keeps a damaged count from
// asking for a huge capture vector.
constexpr uint32_t max_register_count = 1u << 20;

// The fixed part of a class record: four ascii words, the categories and the range count. The
// ranges are checked apart, once their count is known.
constexpr unsigned long class_record_bytes = 6 * 4;

void write_u32(binary_output_stream& out, uint32_t v) { write_primitive(out, v); }
uint32_t read_u32(binary_input_stream& in) { return read_primitive<uint32_t>(in); }

// A count of records of `size` bytes each that the input can still hold.
bool fits(binary_input_stream& in, uint32_t count, unsigned long size) {
    // With 100 bytes left, 5 class records of 24 bytes need 120 and are refused. The count is
    // widened before the multiplication, not after it.
    if (static_cast<unsigned long>(count) * size <= in.remaining()) return true;
    in.fail();
    return false;
}

void write_program_fields(binary_output_stream& out, RegexProgram const& program) {
    write_u32(out, static_cast<uint32_t>(program.bytecode.size()));
    write(out, program.bytecode.data(), program.bytecode.size());
    write_u32(out, static_cast<uint32_t>(program.classes.size()));
    for (CharClass const& c : program.classes) {
        for (uint32_t word : c.ascii) write_u32(out, word);
        write_u32(out, c.categories);
        write_u32(out, static_cast<uint32_t>(c.ranges.size()));
        for (code_point_range const& r : c.ranges) {
            write_u32(out, r.first);
            write_u32(out, r.second);
        }
    }
    write_u32(out, program.register_count);
    write_u32(out, program.thread_bound);
}

bool read_program_fields(binary_input_stream& in, RegexProgram& program) {
    uint32_t const code_size = read_u32(in);
    if (!fits(in, code_size, 1)) return false;
    program.bytecode.resize(code_size);
    read(in, program.bytecode.data(), code_size);
    uint32_t const class_count = read_u32(in);
    if (!fits(in, class_count, class_record_bytes)) return false;
    // Starts from fresh classes, so nothing the caller's program held before remains.
    program.classes.assign(class_count, CharClass{});
    for (CharClass& c : program.classes) {
        for (uint32_t& word : c.ascii) word = read_u32(in);
        c.categories = read_u32(in);
        uint32_t const range_count = read_u32(in);
        // A range is two u32 fields, 8 bytes. The check of the class count covered only the fixed
        // parts, so each class needs this one too.
        if (!fits(in, range_count, 8)) return false;
        c.ranges.resize(range_count);
        for (code_point_range& r : c.ranges) {
            r.first = read_u32(in);
            r.second = read_u32(in);
        }
    }
    program.register_count = read_u32(in);
    program.thread_bound = read_u32(in);
    // The single fields above are read without a check of their own; a stream that failed on one
    // of them is caught here.
    return in.ok();
}

// Stores name registers of the program, and every finish an expression:
// id 0 in a one-expression program, else one of the available ones.
std::string check_ids_and_registers(RegexProgram const& program, std::vector<uint32_t> const* expression_registers) {
    // Registers come in start and end pairs, so an odd count cannot be right.
    if (program.register_count % 2 || program.register_count > max_register_count) return "bad register count";
    std::vector<uint8_t> const& code = program.bytecode;
    // The machine looks up class 0 as the word class in each run, even when no instruction names a
    // class.
    if (!code.empty() && program.classes.empty()) return "no word class";
    size_t code_end = code.size();  // the tables start at the lowest one named
    // Walks from instruction to instruction, which relies on check_regex_program having passed;
    // both callers run it first.
    for (size_t at = 0; at < code_end;) {
        uint8_t const op = opcode_of(code[at]);
        uint32_t const operand = read_operand(&code[at]);
        if (op == OPCODE_STORE && operand >= program.register_count) return "store beyond the registers";
        if (op == OPCODE_FINISH_SUCCESS) {
            if (!expression_registers) {
                // An operand of 0 is tested before 1 is taken from it below, where it would wrap.
                // Ids count from 1, so id 2 looks at expression_registers[1].
                if (operand != 0) return "expression id in a one-expression program";
            } else if (operand == 0 || operand > expression_registers->size() ||
                       (*expression_registers)[operand - 1] == regex_expression_unavailable) {
                return "finish of an unknown expression";
            }
        }
        // Table bytes are not instructions: in 40 bytes of code with a dispatch naming a table at
        // 28, the walk ends at 28.
        if (is_dispatch(op)) code_end = std::min<size_t>(code_end, operand);
        // A spawn-many is followed by two bytes per target, so 3 targets add 6 to its length.
        at += static_cast<size_t>(instruction_length(code[at])) + (op == OPCODE_SPAWN_MANY ? 2 * operand : 0);
    }
    return {};
}

template <class Program>
bool refuse(binary_input_stream& in, Program& program) {
    in.fail();
    // Program is the caller's own type, so a set program loses its expression registers and group
    // count as well.
    program = Program{};
    return false;
}

}  // namespace

std::string check_regex_set_program(RegexSetProgram const& program) {
    if (std::string const problem = check_regex_program(program); !problem.empty()) return problem;
    if (std::string const problem = check_ids_and_registers(program, &program.expression_registers); !problem.empty()) {
        return problem;
    }
    // Multiplied in 64 bits: in 32, a max_groups of 0x80000001 would wrap to 2 and could agree
    // with a register_count of 2.
    if (program.register_count != 2 * static_cast<uint64_t>(program.max_groups)) return "registers and groups disagree";
    for (uint32_t registers : program.expression_registers) {
        // With 6 registers in the program, an expression may have 0, 2, 4 or 6; 5 and 8 are
        // refused.
        if (registers != regex_expression_unavailable && (registers % 2 || registers > program.register_count)) {
            return "expression registers beyond the program's";
        }
    }
    return {};
}

void write_regex_program(binary_output_stream& out, RegexProgram const& program) { write_program_fields(out, program); }

void write_regex_set_program(binary_output_stream& out, RegexSetProgram const& program) {
    write_program_fields(out, program);
    write_u32(out, static_cast<uint32_t>(program.expression_registers.size()));
    for (uint32_t registers : program.expression_registers) write_u32(out, registers);
    write_u32(out, program.max_groups);
}

bool read_regex_program(binary_input_stream& in, RegexProgram& program) {
    if (!read_program_fields(in, program)) return refuse(in, program);
    // The order matters: the second check runs only when the first found no problem.
    if (!check_regex_program(program).empty() || !check_ids_and_registers(program, nullptr).empty()) {
        return refuse(in, program);
    }
    program.start_scan = plan_start_scan(program.bytecode, program.classes, 0);
    return true;
}

bool read_regex_set_program(binary_input_stream& in, RegexSetProgram& program) {
    if (!read_program_fields(in, program)) return refuse(in, program);
    uint32_t const expressions = read_u32(in);
    if (!fits(in, expressions, 4)) return refuse(in, program);
    program.expression_registers.resize(expressions);
    for (uint32_t& registers : program.expression_registers) registers = read_u32(in);
    program.max_groups = read_u32(in);
    // The stream is tested first, so a program cut short in its last fields is refused before its
    // contents are looked at.
    if (!in.ok() || !check_regex_set_program(program).empty()) return refuse(in, program);
    program.start_scan = plan_start_scan(program.bytecode, program.classes, 0);
    return true;
}
