/*
 * Writes the command line into a byte string and reads it back in the same order: format number,
 * string lists, activation token, flags. Nothing in the bytes names a field, so position alone
 * tells them apart. A field added, dropped or moved shifts those behind it, and the format number
 * is the only thing that tells two layouts apart.
 */
#include "app/startup/command_line_transfer.h"

#include <cstdint>

#include "core/binary_stream.h"

namespace {

using flag_field = bool command_line_args::*;

// In the order they travel.
constexpr flag_field sent_flags[] = {
    &command_line_args::debug,      &command_line_args::multi_instance, &command_line_args::new_window,
    &command_line_args::add,        &command_line_args::wait,           &command_line_args::background,
    &command_line_args::stay,       &command_line_args::help,           &command_line_args::version,
    &command_line_args::safe_mode,  &command_line_args::read_stdin,     &command_line_args::write_stdout,
};

void write_strings(binary_output_stream& out, std::vector<std::string> const& strings) {
    out << static_cast<uint32_t>(strings.size());
    for (std::string const& s : strings) out << s;
}

void read_strings(binary_input_stream& in, std::vector<std::string>* strings) {
    uint32_t const count = read_primitive<uint32_t>(in);
    // Each string takes at least its 4-byte length: a count beyond what the
    // message could hold is damage, and must not size an allocation.
    if (count > in.remaining() / 4) {
        // With 10 bytes left at most 2 strings can follow, so a count of 3 fails the stream and
        // leaves the list as it was.
        in.fail();
        return;
    }
    strings->resize(count);
    for (std::string& s : *strings) in >> s;
}

}  // namespace

std::string write_command_line(command_line_args const& args) {
    binary_output_stream out;
    out << static_cast<uint32_t>(command_line_format);
    write_strings(out, args.files);
    write_strings(out, args.projects);
    write_strings(out, args.workspaces);
    write_strings(out, args.commands);
    out << args.activation_token;
    // Writer and reader walk the same table of member pointers, so the order of the flags cannot
    // differ between them.
    for (flag_field flag : sent_flags) out << args.*flag;
    return std::string(out.begin, out.end);
}

bool read_command_line(binary_input_stream& in, command_line_args* args) {
    // Checked before args is touched: on false the record is unchanged.
    if (read_primitive<uint32_t>(in) != command_line_format) return false;
    read_strings(in, &args->files);
    read_strings(in, &args->projects);
    read_strings(in, &args->workspaces);
    read_strings(in, &args->commands);
    in >> args->activation_token;
    for (flag_field flag : sent_flags) in >> args->*flag;
    // True means that the format matched, not that every field arrived. A damaged count marks the
    // stream as failed and is not reported here.
    return true;
}
