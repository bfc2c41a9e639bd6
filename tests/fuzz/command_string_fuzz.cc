// Parses arbitrary command strings and writes them back: a string that
// parses formats to one that parses to the same name and arguments (doubles
// to the 12 digits written), and formatting that again changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/command_string.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/same_value.h"

namespace {

bool no_arguments(value const& args) {
    return args.is_null() || (args.kind() == vkOBJECT && args.as_object().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* const begin = reinterpret_cast<char const*>(data);
    substring name;
    value args;
    if (!parse_command_string(substring(begin, begin + size), &name, &args)) {
        fuzz_expect(args.is_null(), "a failed parse leaves null arguments");
        return 0;
    }
    fuzz_expect(!name.find(' '), "a name holds no space");
    std::string const formatted = format_command_string(name, args);

    substring name_again;
    value args_again;
    fuzz_expect(parse_command_string(formatted, &name_again, &args_again), "a formatted command parses");
    fuzz_expect(name_again == name, "the name survives");
    if (no_arguments(args)) {
        fuzz_expect(formatted == name.str() && args_again.is_null(), "no arguments format as the bare name");
    } else {
        fuzz_expect(same_value(args_again, args), "the arguments survive");
    }
    fuzz_expect(format_command_string(name_again, args_again) == formatted, "formatting is stable");
    return 0;
}
