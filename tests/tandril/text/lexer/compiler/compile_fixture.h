#pragma once
// Syntax files in memory, compiled and linked as the loader does, with the
// outcome written as text: the log lines, the resolved contexts in name
// order with their patterns, and the linked names in order (or the first
// failure).

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/string_table.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_syntax.h"
#include "tandril/text/lexer/compiler/link_resolved_syntax.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tests/support/log_lines.h"
#include "tests/support/memory_resource_loader.h"

namespace compiler_test {

constexpr char main_path[] = "Packages/M/m.corvane-syntax";

inline std::string joined(string_table const& table, std::span<uint16_t const> ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + table.string16(ids[i]).str();
    return out;
}

inline std::string pattern_line(string_table const& table, ResolvedSyntax const& syntax, ResolvedPattern const& p) {
    unsigned found = syntax.branch_points.find(p.branch_point);
    std::string const branch =
        found == syntax.branch_points.end().position() ? "?" : std::to_string(syntax.branch_points.at(found).second);
    auto text = [&](uint16_t id) { return table.string16(id).str(); };
    return " p " + std::to_string(p.action) + "|/" + text(p.match) + "/|scope=" + text(p.scope) +
           "|caps=" + joined(table, p.captures) + "|targets=" + joined(table, p.targets) +
           "|embed_scope=" + text(p.embed_scope) + "|escape=/" + text(p.escape) + "/|ecaps=" +
           joined(table, p.escape_captures) + "|bp=" + text(p.branch_point) + ":" + branch +
           "|pop=" + std::to_string(p.pop);
}

// The resolved contexts in byte order of their names.
inline std::string resolved_text(string_table const& table, ResolvedSyntax const& syntax) {
    std::vector<std::pair<std::string, ResolvedContext const*>> contexts;
    for (auto const& [name, context] : syntax.contexts) contexts.emplace_back(table.string16(name).str(), &context);
    std::sort(contexts.begin(), contexts.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::string out;
    for (auto const& [name, c] : contexts) {
        out += "context " + name + "|meta=" + table.string16(c->meta_scope).str() +
               "|content=" + table.string16(c->meta_content_scope).str() + "|clear=" + std::to_string(c->clear_scopes) +
               "|v=" + std::to_string(c->version) + "\n";
        for (ResolvedPattern const& p : c->patterns) out += pattern_line(table, syntax, p) + "\n";
    }
    return out;
}

struct compile_files {
    compile_files() {
        init_core();
        make_compile_string_table(&table);
    }

    // Adds the "%YAML" line and the document start.
    void write(std::string const& path, std::string const& body) {
        loader.files[path].bytes = "%YAML 1.2\n---\n" + body;
    }

    parse_result<ResolvedSyntax> compile(std::string const& path = main_path, uint32_t flags = 0) {
        return compile_syntax(&context, &table, path, flags);
    }

    // Log lines cut before their place (" at line", " of atom(") or, for a
    // file that could not be loaded, before the reason.
    std::string logged(bool whole) {
        std::string out;
        for (std::string line : log.lines) {
            if (line.rfind("no such context ", 0) != 0 && line.rfind("Error loading ", 0) != 0) continue;
            if (!whole) {
                size_t cut = line.rfind("Error loading ", 0) == 0 ? line.find(": ") : std::min(line.find(" at line"), line.find(" of atom("));
                line = line.substr(0, cut);
            }
            out += "log " + line + "\n";
        }
        return out;
    }

    // Everything the compile and link of the file give, as text.
    std::string outcome(std::string const& path = main_path, bool whole_log_lines = false) {
        log.lines.clear();
        parse_result<ResolvedSyntax> resolved = compile(path);
        if (!resolved.ok()) {
            parse_error const& e = resolved.error();
            return logged(whole_log_lines) + "error " + e.message + "|" + std::to_string(e.location.row) + "," +
                   std::to_string(e.location.column) + "\n";
        }
        std::string out = logged(whole_log_lines) + resolved_text(table, resolved.value());
        memory_arena arena(4096);
        auto linked = link_resolved_syntax(&resolved.value(), table, &arena, path);
        if (!linked.ok()) return out + "link error " + linked.error().message + "\n";
        out += "linked";
        for (LinkedContext const* c : linked.value()) out += std::string(" ") + c->name;
        free_linked_contexts(linked.value(), arena);
        return out + "\n";
    }

    test_support::memory_resource_loader loader;
    string_table table;
    syntax_scope_table scopes;
    SyntaxCompileContext context{&loader, &scopes};
    test_support::log_lines log;
};

}  // namespace compiler_test
