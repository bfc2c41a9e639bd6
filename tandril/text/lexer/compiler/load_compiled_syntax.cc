/*
 * Makes a syntax ready for the lexer either by reading back a serialised body or by compiling
 * source, and merges further files into a syntax already in use. Both loads resolve the path
 * first, try the cache, and on a miss go through compile_and_link and then build_file. The compile
 * context gathers the dependencies along the way, so serialise has to run after the compile. A
 * cache that is stale or cannot be read is not an error: the load falls through to the source.
 */
#include "tandril/text/lexer/compiler/load_compiled_syntax.h"

#include "core/binary_stream.h"
#include "tandril/text/lexer/bind_context_reference.h"
#include "tandril/text/lexer/build_compiled_context.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/compiled_cache_path.h"
#include "tandril/text/lexer/compiled_syntax_cache.h"
#include "tandril/text/lexer/compiler/compile_syntax.h"
#include "tandril/text/lexer/compiler/link_resolved_syntax.h"
#include "tandril/text/lexer/context_reference.h"
#include "tandril/text/lexer/syntax_dependencies.h"

namespace {

// The shift gives 268,435,456 bytes, the bound handed to read_cache_file.
constexpr unsigned long max_cache_bytes = 256ul << 20;

// A syntax file compiled and linked, ready to be built into a syntax.
struct linked_file {
    linked_file() { make_compile_string_table(&table); }
    // The destructor frees the linked records, so a copy would free the same records twice.
    linked_file(linked_file const&) = delete;
    linked_file& operator=(linked_file const&) = delete;
    // The body of a destructor runs before the members go, so the arena is still alive while the
    // records are freed. This also covers a load that fails between linking and building.
    ~linked_file() { free_linked_contexts(linked, arena); }

    string_table table;
    ResolvedSyntax resolved;
    memory_arena arena{4096};
    std::vector<LinkedContext*> linked;
};

// On failure `out` may be partly filled; the callers return the error and let its destructor clean
// up.
std::optional<parse_error> compile_and_link(SyntaxCompileContext* context, std::string const& path, linked_file* out) {
    parse_result<ResolvedSyntax> resolved = compile_syntax(context, &out->table, substring(path), 0);
    if (!resolved.ok()) return resolved.error();
    out->resolved = std::move(resolved.value());
    // Linking empties the contexts of `resolved`, but build_file still reads its scope and branch
    // points, so it is stored in `out` before this step and stays there.
    auto linked = link_resolved_syntax(&out->resolved, out->table, &out->arena, path);
    if (!linked.ok()) return linked.error();
    out->linked = std::move(linked.value());
    return std::nullopt;
}

// Builds the linked file into the syntax, which takes its records; the
// first file of a syntax makes it a primary one, whose built tables are
// what its cache holds: a syntax to be `written` builds all its contexts
// first.
std::optional<parse_error> build_file(CompiledSyntax* syntax, linked_file* file, std::string const& path,
                                      std::string const& branch_prefix, bool written) {
    // Both values are taken before the patterns are compiled, since that step adds this file's
    // contexts and branch ids to the syntax. With a max_branch_id of 5, the file's own id 2 is
    // registered as 7.
    bool const first = syntax->contexts.empty();
    uint32_t const branch_offset = first ? 0 : syntax->max_branch_id;
    if (!file->linked.empty()) {
        result<bool> built = compile_syntax_patterns(syntax, &file->linked, &file->arena, path,
                                                     file->table.string16(file->resolved.scope).str());
        if (!built.ok()) return parse_error{source_location{}, path, built.error().message};
    }
    register_branch_point_names(syntax, file->resolved, branch_prefix, file->table, branch_offset);
    if (first) {
        if (written) build_all_contexts(*syntax);
        // These are last indexes, not counts: three regex texts give 2 and none gives -1. They are
        // set after build_all_contexts so that texts added by building are counted, and a file
        // merged later leaves them alone.
        syntax->last_cached_regex_text = static_cast<int32_t>(syntax->regex_texts.size()) - 1;
        syntax->last_cached_scope_path = static_cast<int32_t>(syntax->scope_names.size()) - 1;
    }
    return std::nullopt;
}

// The body of a current cache file, after its dependency block; empty when
// there is none or it is stale.
bool read_current_cache(SyntaxCompileContext* context, std::string const& cache_path, std::string* data,
                        size_t* body) {
    if (!context->resources->read_cache_file(substring(cache_path), compiled_syntax_cache_key, compiled_syntax_cache_version, data, max_cache_bytes))
        return false;
    // check_dependencies reads through this stream, so its position afterwards is where the body
    // begins. `body` is set only when the block is current.
    binary_input_stream in(data->data(), data->data() + data->size());
    if (!check_dependencies(context, in)) return false;
    *body = static_cast<size_t>(in.cur - data->data());
    return true;
}

// The dependency block and the body; `body` gets where the body starts.
std::string serialise(SyntaxCompileContext const& context, CompiledSyntax const& syntax, size_t* body) {
    binary_output_stream out;
    // The size is taken between the two writes: a dependency block of 40 bytes puts the body at
    // offset 40.
    write_dependencies(out, context.dependencies, context.scope_lookups);
    *body = static_cast<size_t>(out.end - out.begin);
    write_compiled_syntax(out, syntax);
    return std::string(out.begin, out.end);
}

// An empty merge_path reads a syntax of its own; load_syntax_into passes the file's path to read
// into a syntax that already has contexts.
bool read_body(std::string const& data, size_t body, CompiledSyntax* syntax, std::string const& merge_path) {
    binary_input_stream in(data.data() + body, data.data() + data.size());
    CompiledSyntaxReader reader(&in, syntax, merge_path);
    return read_compiled_syntax(reader);
}

}  // namespace

void register_branch_point_names(CompiledSyntax* syntax, ResolvedSyntax const& resolved, std::string const& prefix,
                                 string_table const& table, uint32_t id_offset) {
    // With prefix "a#", name "b", id 2 and offset 5, entry 7 becomes "a#b". Entries without a name
    // are skipped.
    for (auto const& [name, id] : resolved.branch_points)
        if (name != no_text) syntax->branch_point_names[id + id_offset] = prefix + table.string16(name).str();
}

parse_result<std::unique_ptr<CompiledSyntax>> load_compiled_syntax(SyntaxCompileContext* context, substring reference) {
    auto found = find_syntax_file(context, reference);
    if (!found.ok()) return found.error();
    std::string const path = found.value().str();
    std::string const cache_path = compiled_cache_path(substring(path));
    bool const use_cache = context->use_cache && !cache_path.empty();

    if (use_cache) {
        std::string data;
        size_t body = 0;
        if (read_current_cache(context, cache_path, &data, &body)) {
            // The syntax belongs to this attempt, so a body that fails halfway is thrown away with
            // it and the compile below starts from an empty one.
            auto syntax = std::make_unique<CompiledSyntax>(path);
            if (read_body(data, body, syntax.get(), "")) {
                syntax->from_cache = 1;
                return syntax;
            }
        }
    }

    linked_file file;
    if (auto failed = compile_and_link(context, path, &file)) return *failed;
    auto syntax = std::make_unique<CompiledSyntax>(path);
    // The first file's branch points get no prefix. Passing use_cache as `written` builds every
    // context up front just when the result is about to be serialised.
    if (auto failed = build_file(syntax.get(), &file, path, "", use_cache)) return *failed;
    if (use_cache) {
        size_t body = 0;
        std::string const data = serialise(*context, *syntax, &body);
        context->resources->write_cache_file(substring(cache_path), compiled_syntax_cache_key, compiled_syntax_cache_version, data.data(),
                                             static_cast<unsigned long>(data.size()));
    }
    return syntax;
}

std::optional<parse_error> load_syntax_into(SyntaxCompileContext* context, CompiledSyntax* syntax,
                                            CompiledPattern* pattern, std::string* file, std::string const& name) {
    // The resolved path goes back into `file` before any later step can fail, so the caller names
    // its placeholder after the path and not after the reference as written.
    auto found = find_syntax_file(context, substring(*file));
    if (!found.ok()) return found.error();
    *file = found.value().str();
    std::string const& path = *file;
    auto bound = [&]() -> std::optional<parse_error> {
        if (bind_context_reference(pattern, syntax, path, name)) return std::nullopt;
        return parse_error{source_location{}, path, "the loaded file has no placeholder context"};
    };
    // The file's main context under its path marks the file as merged already; then binding is all
    // that is left to do.
    if (syntax->context_index.count(path + "#main")) return bound();

    std::string const cache_path = compiled_cache_path(substring(path));
    bool const use_cache = context->use_cache && !cache_path.empty();
    if (use_cache) {
        std::string data;
        size_t body = 0;
        if (read_current_cache(context, cache_path, &data, &body) && read_body(data, body, syntax, path))
            return bound();
    }

    linked_file file_linked;
    if (auto failed = compile_and_link(context, path, &file_linked)) return *failed;
    // Without a cache there is no body to go through, so the file is built straight into the
    // syntax, its branch ids offset past those in use.
    if (!use_cache) {
        if (auto failed = build_file(syntax, &file_linked, path, path + "#", false)) return *failed;
        return bound();
    }
    // The merge always goes through the body as the cache holds it, so a
    // file loaded now and one read from its cache later are the same.
    std::string data;
    size_t body = 0;
    {
        // Built as the first file of an empty syntax, so its ids start without an offset. The
        // serialised bytes in `data` stand alone, and this syntax is gone before the merge reads
        // them.
        CompiledSyntax alone(path);
        if (auto failed = build_file(&alone, &file_linked, path, path + "#", true)) return *failed;
        data = serialise(*context, alone, &body);
    }
    context->resources->write_cache_file(substring(cache_path), compiled_syntax_cache_key, compiled_syntax_cache_version, data.data(),
                                         static_cast<unsigned long>(data.size()));
    if (!read_body(data, body, syntax, path))
        return parse_error{source_location{}, path, "the compiled syntax could not be merged"};
    return bound();
}

std::optional<parse_error> load_syntax_reference(SyntaxCompileContext* context, CompiledSyntax* syntax,
                                                 CompiledPattern* pattern) {
    // A reference that names no context means the file's "main".
    context_reference_parts const parts = split_context_reference(substring(pattern->embed->target_reference));
    std::string file = parts.file.str();
    std::string const name = parts.name.empty() ? std::string("main") : parts.name.str();
    std::optional<parse_error> failed = load_syntax_into(context, syntax, pattern, &file, name);
    if (!failed) return std::nullopt;
    // The key has no "#" between the parts: file "a" gives "a__missing_context__". If the file was
    // not found, `file` still holds the reference's own text. One placeholder per file is enough,
    // as later failures find it in the index.
    if (!syntax->context_index.count(file + "__missing_context__"))
        syntax->add_empty_context(file, "__missing_context__", nullptr);
    // The failure is returned even though the pattern now has a context to enter, so the caller
    // can report it and go on.
    bind_context_reference(pattern, syntax, file, name);
    return failed;
}
