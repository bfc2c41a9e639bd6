// Builds syntax definitions from YAML that the input's bytes choose out of
// the format's own keys and typical values, for a file and the base it may
// extend: no crash, no sanitizer report, every failure a parse_error with a
// message, and every definition passing its checker.
//
// Input: the main file's choices, then after a 0xff byte the base's.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/init_core.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tests/support/memory_resource_loader.h"

namespace {

char const* const header_keys[] = {
    "name", "symbol_name", "scope", "first_line_match", "file_extensions", "hidden_file_extensions", "extends",
    "hidden", "version", "variables",
};
char const* const context_names[] = {"main", "prototype", "a", "'b#'"};
char const* const entry_keys[] = {
    "match", "include", "push", "set", "pop", "branch", "branch_point", "fail", "embed", "escape", "embed_scope",
    "escape_captures", "captures", "scope", "with_prototype", "apply_prototype", "meta_scope", "meta_content_scope",
    "meta_include_prototype", "meta_prototype", "meta_prepend", "meta_append", "clear_scopes", "meta-scope",
    "__source__", "'0'", "'1'", "'256'", "x",
};
char const* const scalars[] = {
    "main", "a", "prototype", "true", "false", "0", "1", "2", "-1", "2.9", "257", "''", "'x'", "null",
    "base.corvane-syntax", "Packages/F/base.corvane-syntax", "main.corvane-syntax", "Packages/../x.corvane-syntax",
    "x.yaml", "s.t", "bp",
};

class choices {
public:
    choices(uint8_t const* begin, uint8_t const* end) : cur(begin), end(end) {}
    unsigned next(unsigned n) { return cur == end ? 0 : *cur++ % n; }

private:
    uint8_t const* cur;
    uint8_t const* end;
};

// A value: a scalar, a list of values, or a map of distinct entry keys
// (a repeated key would only be a YAML refusal).
void write_value(choices& c, int depth, std::string* out) {
    unsigned const kind = depth > 6 ? 0 : c.next(4);
    if (kind <= 1) {
        *out += scalars[c.next(sizeof scalars / sizeof *scalars)];
        return;
    }
    if (kind == 2) {
        *out += "[";
        for (unsigned i = 0, n = c.next(4); i < n; ++i) {
            if (i) *out += ", ";
            write_value(c, depth + 1, out);
        }
        *out += "]";
        return;
    }
    *out += "{";
    bool first = true;
    for (char const* key : entry_keys) {
        if (c.next(4) != 0) continue;
        if (!first) *out += ", ";
        first = false;
        *out += std::string(key) + ": ";
        write_value(c, depth + 1, out);
    }
    *out += "}";
}

std::string file_from(uint8_t const* begin, uint8_t const* end) {
    choices c(begin, end);
    std::string text = "%YAML 1.2\n---\n{";
    bool first = true;
    auto key = [&](std::string const& name) {
        if (!first) text += ", ";
        first = false;
        text += name + ": ";
    };
    for (char const* name : header_keys) {
        if (c.next(3) == 0) continue;
        key(name);
        write_value(c, 1, &text);
    }
    if (c.next(8) != 0) {
        key("contexts");
        text += "{";
        bool first_context = true;
        for (char const* name : context_names) {
            if (name != context_names[0] && c.next(2) == 0) continue;
            if (!first_context) text += ", ";
            first_context = false;
            text += std::string(name) + ": [";
            for (unsigned i = 0, n = c.next(5); i < n; ++i) {
                if (i) text += ", ";
                write_value(c, 2, &text);
            }
            text += "]";
        }
        text += "}";
    }
    return text + "}\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    uint8_t const* split = static_cast<uint8_t const*>(std::memchr(data, 0xff, size));
    uint8_t const* end = data + size;
    test_support::memory_resource_loader loader;
    loader.files["Packages/F/main.corvane-syntax"].bytes = file_from(data, split ? split : end);
    loader.files["Packages/F/base.corvane-syntax"].bytes = file_from(split ? split + 1 : end, end);
    string_table table;
    make_compile_string_table(&table);
    SyntaxCompileContext context(&loader, nullptr);
    parse_result<SyntaxDefinition> read = read_corvane_syntax(&context, &table, "Packages/F/main.corvane-syntax");
    if (!read.ok()) {
        if (read.error().message.empty()) __builtin_trap();
        return 0;
    }
    if (!check_syntax_definition(read.value(), table).empty()) __builtin_trap();
    return 0;
}
