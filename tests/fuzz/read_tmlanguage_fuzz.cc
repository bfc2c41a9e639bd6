// Converts property-list grammars that the input's bytes choose out of the
// format's own keys and typical values: no crash, no sanitizer report,
// every failure a parse_error with a message, and every definition passing
// its checker.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/read_tmlanguage.h"
#include "tests/support/memory_resource_loader.h"

namespace {

char const* const keys[] = {
    "name", "scopeName", "fileTypes", "firstLineMatch", "hidden", "patterns", "repository", "match", "begin",
    "end", "while", "include", "captures", "beginCaptures", "endCaptures", "contentName", "applyEndPatternLast",
    "0", "1", "2", "01", "-1", "257", "comment", "foldingStartMarker",
};
// Entries here and in the key list go into the XML unescaped, so none may hold an ampersand or an
// opening angle bracket.
char const* const strings[] = {
    "", " ", "a", "\\w+", "#x", "#a.b", "$self", "$base", "$other", "source.c#main", "source.x", "s.t", "(a)(b)",
};

class choices {
public:
    choices(uint8_t const* begin, uint8_t const* end) : cur(begin), end(end) {}
    // Once the input is used up every draw is 0, so each later entry count is 0 and the grammar
    // comes to an end. n must not be 0.
    unsigned next(unsigned n) { return cur == end ? 0 : *cur++ % n; }

private:
    uint8_t const* cur;
    uint8_t const* end;
};

// N comes from the array itself, so the index stays in range when a list grows, though the same
// input bytes may then pick other entries.
template <size_t N>
char const* pick(choices& c, char const* const (&items)[N]) {
    return items[c.next(N)];
}

void write_value(choices& c, int depth, std::string* out) {
    // Past depth 8 the draw covers only cases 2 to 5, the values without children, which bounds
    // the recursion whatever the input. Above that, a used-up input draws 0 and writes an empty
    // dictionary.
    switch (depth > 8 ? 2 + c.next(4) : c.next(6)) {
    case 0: {
        *out += "<dict>";
        for (unsigned n = c.next(5); n > 0; --n) {
            *out += std::string("<key>") + pick(c, keys) + "</key>";
            write_value(c, depth + 1, out);
        }
        *out += "</dict>";
        break;
    }
    case 1:
        *out += "<array>";
        for (unsigned n = c.next(4); n > 0; --n) write_value(c, depth + 1, out);
        *out += "</array>";
        break;
    case 2:
    case 3: *out += std::string("<string>") + pick(c, strings) + "</string>"; break;
    // Draws 0 to 3 become -1 to 2, so a negative number is among them.
    case 4: *out += "<integer>" + std::to_string(static_cast<int>(c.next(4)) - 1) + "</integer>"; break;
    default: *out += c.next(2) ? "<true/>" : "<false/>";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), register_plist_keys(), true);
    (void)ready;
    choices c(data, data + size);
    std::string grammar = "<plist><dict><key>name</key><string>F</string>";
    // Up to five entries follow the fixed name, and one may repeat that key. Bytes 1, 7, 2, 3 give
    // one entry: key 7 is match, 2 picks a string, and string 3 is \w+.
    for (unsigned n = c.next(6); n > 0; --n) {
        grammar += std::string("<key>") + pick(c, keys) + "</key>";
        write_value(c, 0, &grammar);
    }
    grammar += "</dict></plist>";
    test_support::memory_resource_loader loader;
    loader.files["Packages/F/f.tmLanguage"].bytes = grammar;
    string_table table;
    make_compile_string_table(&table);
    parse_result<SyntaxDefinition> read = read_tmlanguage(&loader, &table, "Packages/F/f.tmLanguage");
    if (!read.ok()) {
        if (read.error().message.empty()) __builtin_trap();
        return 0;
    }
    if (!check_syntax_definition(read.value(), table).empty()) __builtin_trap();
    return 0;
}
