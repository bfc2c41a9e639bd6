#include "core/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

constexpr unsigned long max_name_length = 511;
constexpr int max_appended_frames = 64;

// The symbol strings read "object(name+offset) [address]"; the name is empty
// or the parentheses are missing when the address has no symbol.
substring mangled_name(char const* symbol) {
    char const* open = std::strchr(symbol, '(');
    if (!open) return substring(symbol, symbol);
    char const* begin = open + 1;
    unsigned long const length = std::min<unsigned long>(std::strcspn(begin, ")+"), max_name_length);
    return substring(begin, begin + length);
}

}  // namespace

int stack_trace(void** frames, int max) {
    if (max <= 0) return 0;
    return backtrace(frames, max);
}

void format_stack_trace(void** frames, int count, substring prefix, string_buffer* out) {
    if (count <= 0) return;
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols) return;
    for (int i = 0; i < count; ++i) {
        char name[max_name_length + 1];
        substring const mangled = mangled_name(symbols[i]);
        std::memcpy(name, mangled.begin, mangled.length());
        name[mangled.length()] = '\0';

        char* demangled = nullptr;
        substring shown = name;
        // Only "_Z" names are mangled functions; the demangler would read a
        // short C name such as "f" as a type ("float").
        if (mangled.begins_with("_Z")) {
            int status = 0;
            demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
            if (status == 0) {
                shown = demangled;
            } else if (status != -2) {
                continue;  // not for want of a mangled name: leave the frame out
            }
        }
        if (shown.empty()) shown = "<unknown>";

        if (i != 0) *out += '\n';
        out->append(prefix);
        out->append(shown);
        bool const is_main = shown == substring("main");
        std::free(demangled);
        if (is_main) break;
    }
    std::free(symbols);
}

// Kept out of line so that its own frame is the one left out.
__attribute__((noinline)) void append_trace(std::ostream& os) {
    void* frames[max_appended_frames];
    // Called directly: stack_trace() may be a tail call that leaves no frame.
    int const count = backtrace(frames, max_appended_frames);
    int const skipped = std::min(count, 1);
    string_buffer trace;
    format_stack_trace(frames + skipped, count - skipped, "\t", &trace);
    os << "\n" << trace;
}
