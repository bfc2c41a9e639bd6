/*
 * Makes the copies with an explicit stack of frames. begin settles one name, either at once or by
 * registering a copy and pushing a frame; advance works on the top frame until it is complete or
 * has started another copy, then returns to the loop in apply_with_prototype. Finished names
 * travel back through each frame's result pointer, into the slot that asked for them. Frames point
 * to contexts and lists, so both must stay put while the loop runs.
 */
#include "tandril/text/lexer/compiler/with_prototype.h"

#include <deque>
#include <optional>
#include <utility>

#include "core/binary_stream.h"
#include "core/md5.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_texts.h"
#include "tandril/text/lexer/compiler/referenced_syntax.h"
#include "tandril/text/lexer/context_reference.h"
#include "tandril/text/lexer/syntax_definition_cache.h"

std::string with_prototype_hash(std::vector<PatternDefinition> const& list, string_table const& table) {
    binary_output_stream out;
    write_pattern_definitions(out, list, table);
    char digits[33];
    md5_hex(out.begin, static_cast<int>(out.end - out.begin), digits);
    return digits;
}

std::string hashed_context_name(substring name, substring hash) {
    if (!is_external_reference(name).external) return hash.str() + "::" + name.str();
    context_reference_parts const parts = split_context_reference(name);
    return parts.file.str() + "#" + hash.str() + "::" + parts.name.str();
}

namespace {

// One copy being filled in. The copy's own patterns are rewritten first
// (branch points, embeds), then its prototype, then the names its patterns
// refer to; each of those may start the copy of another context, which is
// finished before this one goes on, as a recursive walk would.
struct copy_frame {
    uint16_t* result = nullptr;  // gets the copy's name once the copy is complete
    uint16_t name = no_text;
    ContextDefinition* copy = nullptr;
    std::vector<PatternDefinition> const* list = nullptr;
    std::string hash;
    // The order matters: embeds are turned into pushes first, so that the references stage also
    // copies the two targets they gain.
    enum { own_patterns, prototype, references, done } stage = own_patterns;
    size_t pattern = 0;
    size_t target = 0;
    // Set while an embed waits for its target's copy, so that a resumed frame neither prefixes the
    // branch point again nor starts the embed twice.
    bool embed_pending = false;
    uint16_t embedded = no_text;
    ContextDefinition escape;
};

struct copier {
    compile_state* state;
    // A deque because pushing a frame leaves references to the others valid: advance goes on using
    // its frame after begin, and embedded is filled through a pointer.
    std::deque<copy_frame> frames;

    // The first steps of a call: either the answer is known at once and
    // stored, or a new copy is registered and a frame pushed for it.
    std::optional<parse_error> begin(uint16_t name, std::vector<PatternDefinition> const* list,
                                     std::string const& hash, uint16_t* result) {
        string_table* table = state->table;
        // The size is tested before adding, so at exactly 25000 contexts one more copy is still
        // made.
        if (state->contexts.size() > max_compile_contexts)
            return parse_error{{}, "", "Apparent recursion within a with_prototype action: 25000 context sanity limit hit"};
        if (name == top_level_main_id) name = main_context_id;
        auto named = referenced_context_name(state, name);
        if (!named.ok()) return named.error();
        name = named.value();
        substring const text = table->string16(name);
        std::string const marker = hash + "::";
        // The name already carries this hash, at its start, under another hash or after a file
        // part. With hash A, the names A::x, B::A::x and f#A::x all come back unchanged, which
        // keeps a list from being applied twice to one copy.
        if (text.begins_with(marker) || text.find(substring("::" + marker)) || text.find(substring("#" + marker))) {
            *result = name;
            return std::nullopt;
        }
        uint16_t const copy_name = intern_text(table, hashed_context_name(text, hash));
        ContextDefinition const* original = state->find(name);
        // A copy that is registered but unfinished counts as present, which ends cycles: while
        // h::main is being filled in, a push back to main just receives h::main.
        if (!original || state->find(copy_name)) {
            *result = original ? copy_name : name;
            return std::nullopt;
        }
        ContextDefinition* copy = add_context(state, copy_name, *original);
        copy_frame& frame = frames.emplace_back();
        frame.result = result;
        frame.name = copy_name;
        frame.copy = copy;
        frame.list = list;
        frame.hash = hash;
        return std::nullopt;
    }

    // Runs the top frame until it completes or starts another copy.
    std::optional<parse_error> advance(copy_frame& f) {
        string_table* table = state->table;
        size_t const depth = frames.size();
        auto started = [&] { return frames.size() != depth; };
        std::vector<PatternDefinition>& patterns = f.copy->patterns;
        if (f.stage == copy_frame::own_patterns) {
            for (; f.pattern < patterns.size(); ++f.pattern) {
                PatternDefinition& p = patterns[f.pattern];
                if (!f.embed_pending) {
                    // Branch and fail patterns get the same prefix, so they still find each other
                    // within the copies and stay apart from the originals.
                    if (p.branch_point.id != no_text)
                        p.branch_point.id = intern_text(table, hashed_context_name(table->string16(p.branch_point.id), f.hash));
                    if (p.kind == PatternDefinition::kind_match && p.action == action_embed && !p.targets.empty()) {
                        f.escape = escape_context(p, f.copy->version);
                        // Frames keep only a pointer to the list, so the state must hold it beyond
                        // this call.
                        std::vector<PatternDefinition> const* lookahead = state->keep(lookahead_list(p));
                        f.embed_pending = true;
                        // The embedded context is copied for the lookahead alone; the references
                        // stage later copies that copy for f.list, giving a name such as
                        // h::k::main for lookahead hash k.
                        if (auto failure = begin(p.targets[0].id, lookahead, with_prototype_hash(*lookahead, *table),
                                                 &f.embedded))
                            return failure;
                        if (started()) return std::nullopt;
                    }
                }
                if (f.embed_pending) {
                    f.embed_pending = false;
                    uint16_t const escape_name = intern_text(table, table->string16(f.embedded).str() + "::escape");
                    if (!state->find(escape_name)) add_context(state, escape_name, std::move(f.escape));
                    p.action = action_push;
                    // The embedded context goes last and so lies on top. Its lookahead pops it in
                    // front of the escape text without consuming that, and the escape context
                    // beneath then matches the text itself and pops too.
                    p.targets = {LocatedString{escape_name, {}}, LocatedString{f.embedded, {}}};
                    p.escape_captures.clear();
                    p.embed_scope = {};
                    p.escape = {};
                }
            }
            f.stage = copy_frame::prototype;
            f.pattern = 0;
        }
        if (f.stage == copy_frame::prototype) {
            // Moved on first, so that a frame resumed after the prototype's copy goes straight to
            // the references.
            f.stage = copy_frame::references;
            if (f.copy->meta_prototype != no_text) {
                if (auto failure = begin(f.copy->meta_prototype, f.list, f.hash, &f.copy->meta_prototype)) return failure;
                if (started()) return std::nullopt;
            }
        }
        if (f.stage == copy_frame::references) {
            while (f.pattern < patterns.size()) {
                PatternDefinition& p = patterns[f.pattern];
                uint16_t* slot = nullptr;
                if (p.kind == PatternDefinition::kind_include) {
                    slot = &p.include.id;
                    ++f.pattern;
                } else if (f.target < p.targets.size()) {
                    // The cursor moves before begin is called, so a resumed frame takes the next
                    // slot. Two targets move it from 0 to 2, and then the next pattern starts at
                    // 0.
                    slot = &p.targets[f.target++].id;
                } else {
                    ++f.pattern;
                    f.target = 0;
                    continue;
                }
                if (auto failure = begin(*slot, f.list, f.hash, slot)) return failure;
                if (started()) return std::nullopt;
            }
            f.stage = copy_frame::done;
        }
        // Only patterns was walked, so names inside the list stay as written.
        f.copy->extra_patterns.insert(f.copy->extra_patterns.end(), f.list->begin(), f.list->end());
        *f.result = f.name;
        frames.pop_back();
        return std::nullopt;
    }

    static ContextDefinition escape_context(PatternDefinition const& embed, uint8_t version) {
        ContextDefinition escape;
        escape.meta_content_scope = embed.embed_scope;
        escape.version = version;
        PatternDefinition pop;
        pop.match = embed.escape;
        pop.captures = embed.escape_captures;
        pop.action = action_pop;
        pop.pop = 1;
        escape.patterns.push_back(std::move(pop));
        return escape;
    }

    std::vector<PatternDefinition> lookahead_list(PatternDefinition const& embed) const {
        PatternDefinition pop;
        // An escape of end gives (?=end), which matches before the text without taking it.
        pop.match = {intern_text(state->table, "(?=" + state->table->string16(embed.escape.id).str() + ")"),
                     embed.escape.location};
        pop.action = action_pop;
        pop.pop = 1;
        return {std::move(pop)};
    }
};

}  // namespace

parse_result<uint16_t> apply_with_prototype(compile_state* state, uint16_t name,
                                            std::vector<PatternDefinition> const* list, std::string const& hash) {
    copier run{state, {}};
    uint16_t result = name;
    // With no frame pushed, result is already final. A failure leaves the contexts added so far in
    // the state.
    if (auto failure = run.begin(name, list, hash, &result)) return *failure;
    while (!run.frames.empty())
        if (auto failure = run.advance(run.frames.back())) return *failure;
    return result;
}
