// The hand-over's wire form, checked against a decoder and an encoder
// written in Python from the format's description.

#include "app/startup/command_line_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "tests/support/oracle.h"

namespace {

// One canonical text of a record's sent fields, which the Python side
// prints the same way.
std::string sent_fields(command_line_args const& args) {
    std::string text;
    // A list becomes its count and then its items, each after a bar: {"a", "b"} gives "2|a|b". The
    // count tells an empty list ("0") from a list with one empty item ("1|").
    auto list = [&](std::vector<std::string> const& values) {
        text += std::to_string(values.size());
        for (std::string const& v : values) text += "|" + v;
        text += "\n";
    };
    list(args.files);
    list(args.projects);
    list(args.workspaces);
    list(args.commands);
    text += args.activation_token + "\n";
    // The order is that of the flag bytes in the message, because the Python side prints those
    // bytes as they come. A new flag must take the same place here and in the message, and the 12
    // in the Python reader must grow with it.
    for (bool flag : {args.debug, args.multi_instance, args.new_window, args.add, args.wait, args.background,
                      args.stay, args.help, args.version, args.safe_mode, args.read_stdin, args.write_stdout})
        text += flag ? "1" : "0";
    return text + "\n";
}

// Reads a format number, four counted lists, the token and twelve flag bytes; numbers are 32-bit
// little-endian and strings carry their byte length in front. It relies on the caller to import
// struct. The last check catches a field that is written but not known here.
char const python_fields[] = R"(
def fields(m):
    pos = 0
    def take(n):
        nonlocal pos
        part = m[pos:pos + n]
        pos += n
        return part
    def u32():
        return struct.unpack('<I', take(4))[0]
    def text():
        return take(u32()).decode('utf-8')
    out = ''
    if u32() != 9:
        return 'bad format\n'
    for _ in range(4):
        items = [text() for _ in range(u32())]
        out += str(len(items)) + ''.join('|' + i for i in items) + '\n'
    out += text() + '\n'
    out += ''.join(str(b) for b in take(12)) + '\n'
    if pos != len(m):
        return 'trailing bytes\n'
    return out
)";

// The first record keeps its defaults. The twelve flags are spread over the other three, each set
// in just one, so two flags swapped between records change the text. Values must not contain a bar
// or a line break, because the Python encoder splits the text at them.
std::vector<command_line_args> sample_records() {
    std::vector<command_line_args> records(4);
    records[1].files = {"/home/u/notes.txt:12:3", "/tmp/dir"};
    records[1].projects = {"/p/a.corvane-project"};
    records[1].workspaces = {"/w/\xc3\xa9t\xc3\xa9.corvane-workspace"};
    // The empty second command checks that an empty item is still counted and sent.
    records[1].commands = {"open_file {\"file\": \"x\"}", ""};
    records[1].activation_token = "token-123";
    records[1].new_window = records[1].wait = records[1].read_stdin = records[1].write_stdout = true;
    records[2].debug = records[2].add = records[2].stay = records[2].version = true;
    records[3].multi_instance = records[3].background = records[3].help = records[3].safe_mode = true;
    // Longer than 65535 bytes, so a length cut to 16 bits would fail.
    records[3].files = {std::string(70000, 'f')};
    return records;
}

TEST(command_line_transfer, python_decodes_what_we_write) {
    for (command_line_args const& record : sample_records()) {
        std::string const bytes = write_command_line(record);
        std::string const decoded = test_support::run_python(
            std::string("import struct, sys\n") + python_fields + "sys.stdout.write(fields(sys.stdin.buffer.read()))\n",
            bytes);
        EXPECT_EQ(decoded, sent_fields(record));
    }
}

TEST(command_line_transfer, we_decode_what_python_writes) {
    // Python builds each record's message from the canonical text alone.
    char const encoder[] = R"(
import struct, sys
lines = sys.stdin.read().split('\n')
def text(s):
    b = s.encode('utf-8')
    return struct.pack('<I', len(b)) + b
out = struct.pack('<I', 9)
for line in lines[:4]:
    items = line.split('|')[1:]
    out += struct.pack('<I', len(items)) + b''.join(text(i) for i in items)
out += text(lines[4]) + bytes(int(c) for c in lines[5])
sys.stdout.buffer.write(out)
)";
    for (command_line_args const& record : sample_records()) {
        std::string const bytes = test_support::run_python(encoder, sent_fields(record));
        binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
        command_line_args read;
        ASSERT_TRUE(read_command_line(in, &read));
        EXPECT_TRUE(in.ok());
        // Success alone would not show leftover bytes, so the stream must also be used up.
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(sent_fields(read), sent_fields(record));
    }
}

TEST(command_line_transfer, argv0_stays_behind) {
    command_line_args record;
    record.argv0 = "/usr/bin/corvane_text";
    std::string const bytes = write_command_line(record);
    EXPECT_EQ(bytes.find("corvane_text"), std::string::npos);
}

TEST(command_line_transfer, another_format_is_not_decoded) {
    command_line_args record = sample_records()[1];
    std::string bytes = write_command_line(record);
    for (unsigned char format : {8, 10, 0}) {
        // The format number is little-endian, so its low byte comes first and changing that one
        // byte is enough. The cases are the two neighbours of 9 and zero.
        bytes[0] = static_cast<char>(format);
        binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
        command_line_args read;
        EXPECT_FALSE(read_command_line(in, &read)) << int(format);
        EXPECT_EQ(sent_fields(read), sent_fields(command_line_args{})) << int(format);
        EXPECT_EQ(in.remaining(), bytes.size() - 4) << "nothing past the format is read";
    }
}

TEST(command_line_transfer, a_short_message_leaves_the_missing_fields_empty) {
    command_line_args record = sample_records()[1];
    std::string const bytes = write_command_line(record);
    // Cut inside the flags: those before the cut arrive, the rest read as unset.
    std::string const cut = bytes.substr(0, bytes.size() - 9);
    binary_input_stream in(cut.data(), cut.data() + cut.size());
    command_line_args read;
    // A message that ends early still counts as decoded; the return value only speaks for the
    // format. Whether it was complete has to be asked of the stream, as the loop below does.
    EXPECT_TRUE(read_command_line(in, &read));
    command_line_args expected = record;
    // Nine of the twelve flag bytes are gone, leaving debug, multi_instance and new_window. This
    // record's new_window therefore survives, and its other three set flags are lost.
    expected.wait = expected.read_stdin = expected.write_stdout = false;
    EXPECT_EQ(sent_fields(read), sent_fields(expected));

    // Every shorter cut decodes without reading past the end.
    for (size_t length = 0; length < bytes.size(); ++length) {
        binary_input_stream prefix(bytes.data(), bytes.data() + length);
        command_line_args partial;
        read_command_line(prefix, &partial);
        EXPECT_FALSE(prefix.ok()) << length;
        // A cut may lose files but must not invent any.
        EXPECT_LE(partial.files.size(), record.files.size()) << length;
    }
}

TEST(command_line_transfer, a_huge_list_count_is_refused_without_allocating) {
    // Format 9 followed by a count of 0x7fffffff with no items behind it. The explicit length is
    // needed because the bytes contain zeros, at which a plain C string would end.
    std::string bytes("\x09\x00\x00\x00\xff\xff\xff\x7f", 8);
    binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
    command_line_args read;
    read_command_line(in, &read);
    EXPECT_FALSE(in.ok());
    EXPECT_TRUE(read.files.empty());
}

}  // namespace
