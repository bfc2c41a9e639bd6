// Arbitrary bytes as an attributes file, at the top (macros allowed) and in a
// folder: the parse ends, every kept rule and macro sets something, filter
// names lie in the arena's copies, and resolving paths through the rules
// stays within the known modes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zgit/attributes/attribute_file.h"
#include "zgit/attributes/attributes.h"
#include "zgit/patterns/path_pattern_list.h"

namespace {

void check_settings(zgit::attribute_settings const& s, char const* begin, char const* end) {
    if (!s.sets_anything()) __builtin_trap();
    if (s.has_text && s.text > zgit::text_default) __builtin_trap();
    if (s.has_eol && s.eol > zgit::eol_default) __builtin_trap();
    // Filter names are copies, never views into the input.
    if (!s.filter.empty() && s.filter.begin >= begin && s.filter.begin < end) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* begin = reinterpret_cast<char const*>(data);
    char const* end = begin + size;
    static char const* const paths[] = {"a", "a.txt", "dir/a.c", "dir/sub/x y", "folder/dir/z"};
    for (bool top : {true, false}) {
        memory_arena arena;
        std::vector<zgit::attribute_rule> rules;
        std::vector<zgit::attribute_macro> macros;
        zgit::parse_attributes(substring(begin, end), top ? substring() : substring("folder"), false, &arena,
                               {&rules, &macros, top});
        if (!top && !macros.empty()) __builtin_trap();
        for (auto const& m : macros) check_settings(m.settings, begin, end);
        for (auto const& r : rules) {
            check_settings(r.settings, begin, end);
            if (r.pattern.negated) __builtin_trap();
        }
        for (char const* path : paths) {
            zgit::file_attributes a;
            zgit::path_parts const parts = zgit::make_path_parts(path, path + std::strlen(path));
            for (auto const& r : rules) zgit::apply_rule(zgit::file_attributes{}, parts, r, &a);
            if (a.text > zgit::text_default || a.eol > zgit::eol_crlf) __builtin_trap();
        }
    }
    return 0;
}
