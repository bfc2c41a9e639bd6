// Compiles and links syntax definitions whose include, with_prototype,
// embed and branch graphs the input's bytes choose, over a main file, a
// second file it may refer to by path or scope, and a missing one: no
// crash, no sanitizer report, bounded time and memory, every failure a
// parse_error with a message, and every resolved syntax passing its
// checker.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/init_core.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_syntax.h"
#include "tandril/text/lexer/compiler/link_resolved_syntax.h"
#include "tests/support/memory_resource_loader.h"

namespace {

// Turns the fuzzer's bytes into two syntax files and drives them through compile, check and link.
// One cursor over the bytes makes each decision: write_file lays out the contexts, write_entries
// fills them and may recurse, and target picks what a reference names. Once the bytes run out
// every choice is 0, which still ends the text properly, since entry kind 0 is a plain include
// that nests nothing. The main file is written first and the second from the bytes that remain, so
// swapping the two changes what an input means.
class choices {
public:
    choices(uint8_t const* begin, uint8_t const* end) : cur(begin), end(end) {}
    unsigned next(unsigned n) { return cur == end ? 0 : *cur++ % n; }
    bool done() const { return cur == end; }

private:
    uint8_t const* cur;
    uint8_t const* end;
};

char const* const names[] = {"main", "a", "b", "c", "proto"};
// Some of these cannot resolve: nowhere is not among the names, and nothing is loaded under
// Packages/Gone. Even a, b, c and proto may be absent, because write_file stops early when the
// bytes run out.
char const* const targets[] = {
    "main", "a", "b", "c", "proto", "$top_level_main", "nowhere", "Packages/O/o.corvane-syntax",
    "Packages/O/o.corvane-syntax#a", "scope:source.o", "scope:source.o#b", "Packages/Gone/gone.corvane-syntax#a",
};
// Through the variables in write_file, x{{v}} spells out to x[a-z]q[a-z]q and y{{w}} to y[a-z]q,
// while loop refers to itself and nope is not defined.
char const* const regexes[] = {"a", "b+", "'(?=x)'", "x{{v}}", "y{{w}}", "'{{loop}}'", "'{{nope}}'", "'[a-z]'"};

std::string target(choices& c) { return targets[c.next(sizeof targets / sizeof *targets)]; }

// Writes one to three entries and recurses only for kinds 7 and 8. At depth 3 the kind is taken
// modulo 7, so nesting ends there and a context holds at most 3 + 9 + 27 + 81 = 120 entries.
void write_entries(choices& c, int depth, std::string const& indent, std::string* out) {
    for (unsigned i = 0, n = 1 + c.next(3); i < n; ++i) {
        std::string const pad = indent + "  ";
        unsigned const kind = c.next(depth > 2 ? 7 : 9);
        if (kind == 0) {
            *out += indent + "- include: " + target(c) + "\n";
            if (c.next(2)) *out += pad + "apply_prototype: true\n";
            continue;
        }
        *out += indent + "- match: " + regexes[c.next(sizeof regexes / sizeof *regexes)] + "\n";
        switch (kind) {
        case 1: *out += pad + "scope: s.x\n" + pad + "captures:\n" + pad + "  1: c.one\n"; break;
        case 2: {
            std::string stack = target(c);
            if (c.next(3) == 0) stack += ", " + target(c);
            *out += pad + "push: [" + stack + "]\n";
            break;
        }
        case 3: *out += pad + "set: " + target(c) + "\n"; break;
        case 4: *out += pad + "pop: " + std::to_string(1 + c.next(3)) + "\n"; break;
        // Only the first four regexes can be an escape, which keeps out the looping and the
        // undefined variable.
        case 5: {
            std::string const embedded = target(c);
            *out += pad + "embed: " + embedded + "\n" + pad + "escape: " + regexes[c.next(4)] + "\n" + pad +
                    "embed_scope: e.x\n";
            break;
        }
        case 6: {
            // Separate locals fix which target takes its byte first; inside one + expression that
            // order is unspecified, and an input could give different files under another
            // compiler.
            std::string const first = target(c);
            std::string const second = target(c);
            *out += pad + "branch: [" + first + ", " + second + "]\n" + pad + "branch_point: bp" +
                    std::to_string(depth) + "_" + std::to_string(i) + "_" + std::to_string(c.next(200)) + "\n";
            break;
        }
        default: {
            char const* const action = c.next(4) ? "push: " : "set: ";
            *out += pad + action + target(c) + "\n" + pad + "with_prototype:\n";
            write_entries(c, depth + 1, pad + "  ", out);
            break;
        }
        }
        // The name need not exist: bp1_0_0 matches only a branch at depth 1, entry 0, whose last
        // choice was 0.
        if (kind != 6 && c.next(5) == 0) *out += pad + "fail: bp" + std::to_string(c.next(3)) + "_0_0\n";
    }
}

std::string write_file(choices& c, char const* scope) {
    std::string out = std::string("%YAML 1.2\n---\nname: F\nscope: ") + scope +
                      "\nvariables:\n  v: '{{w}}{{w}}'\n  w: '[a-z]{{u}}'\n  u: q\n  loop: '{{loop}}'\ncontexts:\n";
    for (char const* name : names) {
        // main is written even without bytes. An empty input gives each file only main, with both
        // meta lines and an include of itself, so its meta_prototype names a proto that is not
        // there.
        if (c.done() && std::string(name) != "main") break;
        out += std::string("  ") + name + ":\n";
        if (c.next(3) == 0) out += "    - meta_prototype: proto\n";
        if (c.next(4) == 0) out += "    - meta_include_prototype: false\n";
        write_entries(c, 0, "    ", &out);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    choices c(data, data + size);
    test_support::memory_resource_loader loader;
    loader.files["Packages/M/m.corvane-syntax"].bytes = write_file(c, "source.m");
    loader.files["Packages/O/o.corvane-syntax"].bytes = write_file(c, "source.o");
    syntax_scope_table scopes;
    scopes.insert({"source.o", "Packages/O/o.corvane-syntax"});
    SyntaxCompileContext context(&loader, &scopes);
    // The paths are the same for every input while the texts differ, so a cached result could
    // answer for another input's files.
    context.use_cache = false;
    string_table table;
    make_compile_string_table(&table);
    auto resolved = compile_syntax(&context, &table, "Packages/M/m.corvane-syntax", 0);
    if (!resolved.ok()) {
        if (resolved.error().message.empty()) std::abort();
        return 0;
    }
    if (!check_resolved_syntax(resolved.value(), table).empty()) std::abort();
    memory_arena arena(4096);
    auto linked = link_resolved_syntax(&resolved.value(), table, &arena, "Packages/M/m.corvane-syntax");
    if (!linked.ok()) {
        // A failed link must also leave nothing allocated in the arena, as this path returns
        // without freeing any contexts.
        if (linked.error().message.empty() || arena.allocated_bytes() != 0) std::abort();
        return 0;
    }
    if (linked.value().empty() || std::string(linked.value()[0]->name) != "main") std::abort();
    // Patterns are linked when first built; every one is linked here.
    for (LinkedContext* record : linked.value()) link_patterns(record);
    // Has to run while the arena still exists, and after the last use of the records.
    free_linked_contexts(linked.value(), arena);
    return 0;
}
