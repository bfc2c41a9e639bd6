/*
 * Writes the own part of a compiled syntax to a binary stream and reads it back into a live
 * CompiledSyntax. The writer lays down tables first (programs, regex texts, scope paths, scope
 * texts, names, sources, branch names) and the contexts after them, because patterns refer to
 * those tables by number. The reader parses in that same order into its own members, rebuilds the
 * regex sets and checks them against the stored shape. bind_and_commit then resolves context
 * targets and makes its last checks before it adds contexts, names or sources to the target.
 * Writer and reader must change together, since the fields carry no tags.
 */
#include "tandril/text/lexer/compiled_syntax_cache.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/prefix_varint.h"
#include "tandril/text/lexer/back_reference_text.h"
#include "tandril/text/lexer/build_compiled_context.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/pattern_lexer.h"
#include "tandril/text/uregex/engine/interface/regex_program_stream.h"

namespace {

// Action byte bits.
constexpr uint8_t has_scope_bit = 0x80;
constexpr uint8_t has_clear_bit = 0x40;
constexpr uint8_t has_captures_bit = 0x20;
constexpr uint8_t has_pop_bit = 0x10;
constexpr uint8_t action_bits = 0x0f;

// The pop count a pattern has when has_pop_bit is clear. Writer and reader both call this, so a
// set that pops 1 costs no extra bytes, while a set that pops 2 gets the bit and a stored number.
// Changing the defaults changes what existing bodies mean.
int32_t default_pop_count(PatternAction action) { return action == action_pop || action == action_set ? 1 : 0; }

// Decides whether a target count follows in the stream. write_pattern and read_pattern both ask
// it, so an action added here changes the layout on both sides at once.
bool enters_contexts(PatternAction action) {
    return action == action_push || action == action_set || action == action_embed || action == action_branch;
}

// Five bytes are the longest form a 32-bit value takes in this encoding; body_reader::varint
// derives the same lengths from the first byte.
void write_varint(binary_output_stream& out, uint32_t value) {
    unsigned char bytes[5];
    write(out, bytes, static_cast<unsigned long>(write_prefix_varint(value, bytes)));
}

void write_list(binary_output_stream& out, regex_list const& list) {
    write_varint(out, static_cast<uint32_t>(list.size()));
    for (regex_list_entry const& entry : list) out << entry.text << entry.flag << entry.capture_limit;
}

// Scope texts as the patterns hold them, numbered in order of first use.
struct text_table {
    std::unordered_map<std::string, uint32_t> ids;
    std::vector<std::string const*> texts;
    // Returns a reference that starts at 1, with 0 kept for the empty text. Adding "a", "b" and
    // "a" again gives 1, 2 and 1. The stored pointers aim at the map's own keys, which stay in
    // place when an unordered_map rehashes, so they remain good while the table lives.
    uint32_t ref(std::string const& text) {
        if (text.empty()) return 0;
        auto [found, added] = ids.emplace(text, static_cast<uint32_t>(texts.size()));
        if (added) texts.push_back(&found->first);
        return found->second + 1;
    }
};

// Shifts the id up by one so that 0 can stand for no scope; id 0 is written as 1.
uint32_t path_ref(ScopeName const* scope) { return scope ? scope->id + 1 : 0; }

// With last_own_context at 4, indexes 0 to 4 are own and 5 onwards came from merged files. A
// negative index is not own.
bool is_own(CompiledSyntax const& syntax, int32_t index) { return index >= 0 && index <= syntax.last_own_context; }

void write_pattern(binary_output_stream& out, CompiledPattern const& bound, text_table& texts) {
    // An embed bound while lexing is written as it was before: the file it
    // loaded is not part of this syntax.
    CompiledPattern unbound;
    if (bound.bound_late) {
        unbound = bound;
        unbound.scope = bound.unbound_scope;
        unbound.scope_clear = bound.unbound_clear;
        unbound.captures = bound.unbound_captures;
        // With no contexts left the target count is written as 0, which in turn makes the embed
        // write its target_reference, so the reader gets an embed that is still to be bound.
        unbound.contexts.clear();
    }
    CompiledPattern const& pattern = bound.bound_late ? unbound : bound;
    // The low four bits hold the action and the high four say which optional fields follow. A pop
    // that pops once, with a scope and two captures, gives 0xa0 combined with action_pop, and no
    // pop count is stored.
    uint8_t head = static_cast<uint8_t>(pattern.action);
    if (pattern.scope) head |= has_scope_bit;
    if (pattern.scope_clear) head |= has_clear_bit;
    if (!pattern.captures.empty()) head |= has_captures_bit;
    if (pattern.action != action_none && pattern.action != action_fail && pattern.pop_count != default_pop_count(pattern.action))
        head |= has_pop_bit;
    out << head;
    if (pattern.scope) write_varint(out, path_ref(pattern.scope));
    if (pattern.scope_clear) out << static_cast<int32_t>(pattern.scope_clear);
    // Counts of captures are stored one higher than they are, so two captures are written as 3 and
    // a 0 read back marks a damaged body. The escape captures below do the same, so an embed
    // without any writes 1.
    if (!pattern.captures.empty()) write_varint(out, static_cast<uint32_t>(pattern.captures.size()) + 1);
    if (enters_contexts(pattern.action)) write_varint(out, static_cast<uint32_t>(pattern.contexts.size()));
    if (pattern.action == action_embed) {
        write_varint(out, static_cast<uint32_t>(pattern.embed->escape_captures.size()) + 1);
        if (pattern.contexts.empty()) out << pattern.embed->target_reference;
    }
    write_varint(out, texts.ref(pattern.scope_text));
    for (size_t i = 0; i < pattern.captures.size(); ++i) {
        write_varint(out, path_ref(pattern.captures[i]));
        // capture_texts may be shorter than captures; the gap is filled with 0, the empty text. On
        // reading, both lists therefore come out equally long.
        write_varint(out, i < pattern.capture_texts.size() ? texts.ref(pattern.capture_texts[i]) : 0);
    }
    // Targets go out as context indexes, since a context may point at one that comes later in the
    // stream. The reader keeps the numbers and turns them into pointers in bind_and_commit.
    for (CompiledContext const* target : pattern.contexts) out << static_cast<uint32_t>(target->index);
    if (head & has_pop_bit) out << pattern.pop_count;
    if (pattern.action == action_branch || pattern.action == action_fail) out << pattern.branch_id;
    if (pattern.action == action_embed) {
        EmbedAction const& embed = *pattern.embed;
        write_varint(out, static_cast<uint32_t>(embed.escape_id + 1));
        write_varint(out, path_ref(embed.escape_scope));
        write_varint(out, path_ref(embed.embed_scope));
        for (ScopeName const* capture : embed.escape_captures) write_varint(out, path_ref(capture));
    }
}

void write_regex_set(binary_output_stream& out, PatternRegexSet const& set) {
    // The count is written even when all_own is set and no entries follow; read_stored_set reads
    // it in both cases and then ignores it for such a set.
    write_varint(out, static_cast<uint32_t>(set.onig_entries.size()));
    out << set.all_own;
    if (!set.all_own)
        for (onig_pattern_entry const& entry : set.onig_entries) {
            // An entry without a compiled regex still takes its place with a false flag, because
            // same_shape compares entries by position.
            bool const present = static_cast<bool>(entry.regex.holder);
            out << present;
            if (present) out << entry.regex.pattern << static_cast<uint8_t>(onig_regex_refuses_empty(entry.regex));
        }
    out << set.capture_slots;
    out << static_cast<bool>(set.program);
    // The key alone is enough here: the program itself is in the program table at the head of the
    // body, where the reader finds it by this key.
    if (set.program) out << set.program->key;
}

void write_context(binary_output_stream& out, CompiledContext const& context, text_table& texts) {
    write_varint(out, static_cast<uint32_t>(context.patterns.size()));
    write_varint(out, static_cast<uint32_t>(context.pops.size()));
    out << context.has_back_references << context.has_entry_scope << context.version << context.index;
    // 2: checked at load and not built yet; such a set is deferred again.
    bool const deferred = context.regexes.deferred_cache != nullptr;
    out << static_cast<uint8_t>(deferred ? 2 : context.regexes.built ? 1 : 0);
    // For state 2 no set is stored at all, and read_one_context skips read_stored_set for the same
    // value. The two conditions must stay paired or every later field shifts.
    if (!deferred) write_regex_set(out, context.regexes);
    write_varint(out, path_ref(context.inner_scope));
    write_varint(out, path_ref(context.meta_scope));
    out << context.clear_scopes;
    for (CompiledPattern const& pattern : context.patterns) write_pattern(out, pattern, texts);
    // Every context keeps its patterns' regex list: the sets are rebuilt
    // from it, and a context with back-references specialises from it.
    write_list(out, context.regex_texts);
    if (context.has_entry_scope) write_varint(out, path_ref(context.entry_scope));
}

}  // namespace

void write_compiled_syntax(binary_output_stream& out, CompiledSyntax const& syntax) {
    build_all_contexts(syntax);
    std::vector<CompiledContext const*> own;
    for (auto const& context : syntax.contexts)
        if (is_own(syntax, context->index)) own.push_back(context.get());

    // 1-2: the programs of the own contexts, once each.
    std::unordered_set<shared_regex_program const*> seen;
    std::vector<shared_regex_program const*> programs;
    for (CompiledContext const* context : own)
        if (context->regexes.program && seen.insert(context->regexes.program.get()).second)
            programs.push_back(context->regexes.program.get());
    out << static_cast<uint32_t>(programs.size());
    for (shared_regex_program const* program : programs) {
        out << program->key;
        write_list(out, program->list);
        write_regex_set_program(out, program->program);
    }

    // 3-4: regex texts.
    uint32_t const regex_count = static_cast<uint32_t>(std::min<int64_t>(syntax.last_cached_regex_text + 1,
                                                                         static_cast<int64_t>(syntax.regex_texts.size())));
    // The count stops at last_cached_regex_text, so texts interned later are left out; a limit of
    // -1 gives 0 texts. An escape_id is a position in this table, which is why the texts are
    // written in id order from 0. The scope paths below are limited in the same way.
    out << regex_count;
    for (uint32_t i = 0; i < regex_count; ++i) out << syntax.regex_texts[i];

    // 5-6: scope paths.
    uint32_t const path_count = static_cast<uint32_t>(std::min<int64_t>(syntax.last_cached_scope_path + 1,
                                                                        static_cast<int64_t>(syntax.scope_names.size())));
    out << path_count;
    for (uint32_t id = 0; id < path_count; ++id) {
        write_varint(out, id + 1);
        out << syntax.scope_names.name(id)->text();
    }

    // 7-8 need the patterns' scope texts, gathered while the contexts are
    // written; the contexts go to a side stream first.
    text_table texts;
    binary_output_stream contexts;
    for (CompiledContext const* context : own) write_context(contexts, *context, texts);
    out << static_cast<uint32_t>(texts.texts.size());
    for (uint32_t id = 0; id < texts.texts.size(); ++id) {
        write_varint(out, id + 1);
        out << *texts.texts[id];
    }

    // 9-10: context names.
    std::vector<std::pair<std::string const*, int32_t>> names;
    for (auto const& [name, index] : syntax.context_index)
        if (is_own(syntax, index)) names.push_back({&name, index});
    out << static_cast<uint32_t>(names.size());
    for (auto const& [name, index] : names) out << *name << index;

    // 11-12: context sources.
    std::vector<std::pair<std::string const*, std::vector<std::pair<int32_t, source_location>> const*>> sources;
    for (auto const& [file, list] : syntax.context_sources)
        if (!list.empty() && is_own(syntax, list.front().first)) sources.push_back({&file, &list});
    out << static_cast<uint32_t>(sources.size());
    for (auto const& [file, list] : sources) {
        uint32_t kept = 0;
        while (kept < list->size() && is_own(syntax, (*list)[kept].first)) ++kept;
        out << *file << kept;
        for (uint32_t i = 0; i < kept; ++i)
            out << (*list)[i].first << (*list)[i].second.row << (*list)[i].second.column;
    }

    // 13-14: branch point names.
    out << static_cast<uint32_t>(syntax.branch_point_names.size());
    for (auto const& [id, name] : syntax.branch_point_names) out << id << name;

    // 15-16: contexts.
    out << static_cast<uint32_t>(own.size());
    write(out, contexts.begin, static_cast<unsigned long>(contexts.end - contexts.begin));

    // 17: root scope.
    ScopeName const* root = syntax.root_state ? syntax.root_state->scope : nullptr;
    out << (root ? root->text().str() : std::string());
}

namespace {

// A pattern as read, before its targets can be bound.
struct read_pattern {
    CompiledPattern pattern;
    // Indexes as the body numbers them, counted from 0 within the body and not shifted by
    // context_base.
    std::vector<uint32_t> targets;
};

struct read_context {
    std::unique_ptr<CompiledContext> context;
    std::vector<read_pattern> patterns;
    // The number of pops the body claims, compared with the pops counted from the patterns as they
    // are read.
    uint32_t pop_count = 0;
};

// A regex set as the body stores it.
struct stored_set {
    struct entry {
        bool present = false;
        std::string pattern;
        bool refuses_empty = false;
    };
    bool all_own = true;
    std::vector<entry> entries;
    int32_t capture_slots = 0;
    // Not owned: points at a program held by the reader's programs map.
    shared_regex_program const* program = nullptr;
};

// Reads one body, once. Everything parsed is collected in the members below, and bind_and_commit
// moves it into the target at the end. Regex texts, scope paths and programs are the exception:
// they enter the target's tables while reading, since the patterns need their final ids and
// pointers.
class body_reader {
public:
    // A merged file's numbers start from 0, so they are shifted past what the target already
    // holds. If the target has 7 contexts, the body's context 2 becomes 9. For the primary syntax
    // both bases are 0 and the numbers stay as stored.
    body_reader(CompiledSyntaxReader& reader)
        : in(*reader.in), target(*reader.target), path(reader.path), primary(reader.path.empty()),
          context_base(primary ? 0 : static_cast<int32_t>(target.contexts.size())),
          branch_base(primary ? 0 : target.max_branch_id) {}

    bool read();

private:
    // Marks the stream as failed and returns false, so callers can write "return failed()". Once
    // marked, the in.ok() tests further out also stop the read.
    bool failed() {
        in.fail();
        return false;
    }
    // Fails unless `count` items of at least `least` bytes each can follow.
    bool fits(uint64_t count, uint64_t least) {
        // Guards the resizes and loops that follow a count. With 600 bytes left and at least 12
        // per item, 50 items can fit, so a count of 1000 is refused before memory is taken.
        // Dividing, where a product could overflow, keeps the test exact; `least` must not be 0.
        if (count > in.remaining() / least) return failed();
        return in.ok();
    }
    // The first byte tells the length: 0x45 stands alone, 0xc5 starts a value of three bytes. The
    // length is compared with the bytes left before decoding, because read_prefix_varint is given
    // no end to stop at.
    uint32_t varint() {
        if (in.remaining() == 0) return failed(), 0;
        unsigned char const first = static_cast<unsigned char>(*in.cur);
        unsigned long const length = first < 0x80 ? 1 : first < 0xc0 ? 2 : first < 0xe0 ? 3 : first < 0xf0 ? 4 : 5;
        if (in.remaining() < length) return failed(), 0;
        uint32_t value = 0;
        read_prefix_varint(reinterpret_cast<unsigned char const*>(in.cur), &value);
        in.cur += length;
        return value;
    }
    template <class T>
    T number() {
        T value{};
        in >> value;
        return value;
    }
    std::string text() {
        std::string value;
        in >> value;
        return value;
    }
    // Undoes the writer's shift: 0 is no scope, 1 is the first path. A slot that the path table
    // never filled is still null and fails here, so a null result without a failure means the body
    // really said none.
    ScopeName const* path_ref() {
        uint32_t const ref = varint();
        if (ref == 0) return nullptr;
        if (ref - 1 >= paths.size() || !paths[ref - 1]) return failed(), nullptr;
        return paths[ref - 1];
    }
    std::string scope_text_ref() {
        uint32_t const ref = varint();
        if (ref == 0) return std::string();
        if (ref - 1 >= scope_texts.size()) return failed(), std::string();
        return scope_texts[ref - 1];
    }
    bool read_list(regex_list* list) {
        uint32_t const count = varint();
        // Twelve bytes are the flag and the capture limit at four each, plus four for the text.
        if (!fits(count, 12)) return false;
        list->resize(count);
        for (regex_list_entry& entry : *list) {
            entry.text = text();
            entry.flag = number<uint32_t>();
            entry.capture_limit = number<int32_t>();
        }
        return in.ok();
    }

    bool read_programs();
    bool read_tables();
    bool read_pattern(read_pattern* out);
    bool read_stored_set(stored_set* stored);
    bool build_set(CompiledContext* context, uint8_t built, stored_set const& stored);
    bool read_one_context(read_context* out, uint32_t position);
    bool bind_and_commit(std::string const& root_scope);

    // Members are initialised in the order they are declared here, and primary, context_base and
    // branch_base are computed from path and target, so those must stay above them. The references
    // also mean that the CompiledSyntaxReader has to outlive this object.
    binary_input_stream& in;
    CompiledSyntax& target;
    std::string const& path;
    bool const primary;
    int32_t const context_base;
    uint32_t const branch_base;

    std::unordered_map<uint64_t, SP<shared_regex_program>> programs;
    std::vector<int32_t> regex_ids;
    std::vector<ScopeName const*> paths;
    std::vector<std::string> scope_texts;
    std::vector<std::pair<std::string, int32_t>> names;
    std::vector<std::pair<std::string, std::vector<std::pair<int32_t, source_location>>>> sources;
    std::vector<std::pair<uint32_t, std::string>> branch_names;
    std::vector<read_context> contexts;
};

bool body_reader::read_programs() {
    uint32_t const count = number<uint32_t>();
    if (!fits(count, 9)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        SP<shared_regex_program> program(new shared_regex_program);
        program->key = number<uint64_t>();
        if (!read_list(&program->list)) return false;
        // The reader runs the verifier; a key that is not its list's hash
        // would share the program with the wrong builds.
        if (!read_regex_set_program(in, program->program) || program->key != hash_regex_list(program->list) ||
            program->program.expression_registers.size() != program->list.size())
            return failed();
        // Copied out first, because the next line moves the program away.
        uint64_t const key = program->key;
        programs[key] = adopt_regex_program(&target.program_cache, std::move(program));
    }
    return in.ok();
}

bool body_reader::read_tables() {
    uint32_t const regex_count = number<uint32_t>();
    if (!fits(regex_count, 4)) return false;
    // Interning may give a text another id than it had when written, as the target can already
    // hold texts. regex_ids maps the body's position to the target's id, and read_pattern uses it
    // for escapes.
    for (uint32_t i = 0; i < regex_count; ++i) regex_ids.push_back(target.intern_regex_text(text()));

    uint32_t const path_count = number<uint32_t>();
    if (!fits(path_count, 5)) return false;
    // Entries carry their own number and may come in any order. Slots start out null, so if three
    // entries are numbered 1, 1 and 3, reference 2 stays null and path_ref refuses a pattern that
    // uses it.
    paths.assign(path_count, nullptr);
    for (uint32_t i = 0; i < path_count; ++i) {
        uint32_t const ref = varint();
        std::string const value = text();
        if (ref == 0 || ref > path_count || !in.ok()) return failed();
        paths[ref - 1] = target.scope_names.intern(substring(value));
    }

    uint32_t const text_count = number<uint32_t>();
    if (!fits(text_count, 5)) return false;
    scope_texts.assign(text_count, std::string());
    for (uint32_t i = 0; i < text_count; ++i) {
        uint32_t const ref = varint();
        std::string value = text();
        if (ref == 0 || ref > text_count || !in.ok()) return failed();
        scope_texts[ref - 1] = std::move(value);
    }

    uint32_t const name_count = number<uint32_t>();
    if (!fits(name_count, 8)) return false;
    for (uint32_t i = 0; i < name_count; ++i) {
        std::string name = text();
        names.push_back({std::move(name), number<int32_t>()});
    }

    uint32_t const source_count = number<uint32_t>();
    if (!fits(source_count, 8)) return false;
    for (uint32_t i = 0; i < source_count; ++i) {
        sources.emplace_back(text(), std::vector<std::pair<int32_t, source_location>>());
        uint32_t const kept = number<uint32_t>();
        if (!fits(kept, 8)) return false;
        for (uint32_t k = 0; k < kept; ++k) {
            int32_t const index = number<int32_t>();
            source_location location;
            location.row = number<int16_t>();
            location.column = number<int16_t>();
            sources.back().second.push_back({index, location});
        }
    }

    uint32_t const branch_count = number<uint32_t>();
    if (!fits(branch_count, 8)) return false;
    for (uint32_t i = 0; i < branch_count; ++i) {
        uint32_t const id = number<uint32_t>();
        branch_names.push_back({id, text()});
    }
    return in.ok();
}

// Reads the fields in exactly the order write_pattern writes them. All the counts come near the
// front and their items later, so the counts are held in locals until then. Targets stay as
// numbers because the contexts they name may not have been read yet.
bool body_reader::read_pattern(struct read_pattern* out) {
    CompiledPattern& pattern = out->pattern;
    uint8_t const head = number<uint8_t>();
    // Tested before the cast, since four bits can hold values beyond the last action.
    if ((head & action_bits) > action_fail) return failed();
    pattern.action = static_cast<PatternAction>(head & action_bits);
    bool const has_pop = head & has_pop_bit;
    // The writer does not set this bit for these two actions, so finding it means damage.
    if (has_pop && (pattern.action == action_none || pattern.action == action_fail)) return failed();
    if (head & has_scope_bit) pattern.scope = path_ref();
    if (head & has_clear_bit) pattern.scope_clear = number<int32_t>();
    uint32_t capture_count = 0;
    if (head & has_captures_bit) {
        capture_count = varint();
        if (capture_count == 0) return failed();
        --capture_count;
    }
    uint32_t target_count = 0;
    if (enters_contexts(pattern.action)) target_count = varint();
    uint32_t escape_capture_count = 0;
    std::string reference;
    if (pattern.action == action_embed) {
        escape_capture_count = varint();
        if (escape_capture_count == 0) return failed();
        --escape_capture_count;
        // No targets means the embed is to be bound later by its reference text, which therefore
        // must not be empty.
        if (target_count == 0) {
            reference = text();
            if (reference.empty()) return failed();
        }
    }
    pattern.scope_text = scope_text_ref();
    if (!fits(capture_count, 2)) return false;
    for (uint32_t i = 0; i < capture_count; ++i) {
        pattern.captures.push_back(path_ref());
        pattern.capture_texts.push_back(scope_text_ref());
    }
    if (!fits(target_count, 4)) return false;
    for (uint32_t i = 0; i < target_count; ++i) out->targets.push_back(number<uint32_t>());
    pattern.pop_count = has_pop ? number<int32_t>() : default_pop_count(pattern.action);
    if (pattern.action == action_branch || pattern.action == action_fail) {
        uint32_t const id = number<uint32_t>();
        // Keeps the shifted id from wrapping around to a small number that belongs to another
        // branch point.
        if (id > UINT32_MAX - branch_base) return failed();
        pattern.branch_id = id + branch_base;
    }
    if (pattern.action == action_embed) {
        auto embed = std::make_shared<EmbedAction>();
        embed->target_reference = std::move(reference);
        uint32_t const escape = varint();
        if (escape > regex_ids.size()) return failed();
        // Stored as id + 1 with 0 for none: 4 picks the body's fourth regex text and yields
        // whatever id the target gave it, while 0 becomes -1.
        embed->escape_id = escape == 0 ? -1 : regex_ids[escape - 1];
        embed->escape_scope = path_ref();
        embed->embed_scope = path_ref();
        if (!fits(escape_capture_count, 1)) return false;
        for (uint32_t i = 0; i < escape_capture_count; ++i) embed->escape_captures.push_back(path_ref());
        pattern.embed = std::move(embed);
    }
    return in.ok();
}

// Tells whether a rebuilt set equals the stored one. Programs are compared by address, so the
// build must have picked the very program that read_programs adopted into the target's
// program_cache. When all_own is set there are no stored entries to compare and the entry test is
// skipped.
bool same_shape(PatternRegexSet const& built, stored_set const& stored) {
    if (built.all_own != stored.all_own || built.capture_slots != stored.capture_slots ||
        built.program.get() != stored.program)
        return false;
    if (stored.all_own) return true;
    if (built.onig_entries.size() != stored.entries.size()) return false;
    for (size_t i = 0; i < stored.entries.size(); ++i) {
        onig_regex const& regex = built.onig_entries[i].regex;
        stored_set::entry const& entry = stored.entries[i];
        if (static_cast<bool>(regex.holder) != entry.present) return false;
        if (entry.present && (regex.pattern != entry.pattern || onig_regex_refuses_empty(regex) != entry.refuses_empty))
            return false;
    }
    return true;
}

bool body_reader::read_stored_set(stored_set* stored) {
    uint32_t const entry_count = varint();
    stored->all_own = number<bool>();
    if (!stored->all_own) {
        if (!fits(entry_count, 1)) return false;
        stored->entries.resize(entry_count);
        for (stored_set::entry& entry : stored->entries) {
            entry.present = number<bool>();
            if (!entry.present) continue;
            entry.pattern = text();
            entry.refuses_empty = number<uint8_t>() != 0;
        }
    }
    stored->capture_slots = number<int32_t>();
    if (number<bool>()) {
        auto found = programs.find(number<uint64_t>());
        if (found == programs.end()) return failed();
        stored->program = found->second.get();
    }
    return in.ok();
}

// The set is built again from the context's list and must come out as
// stored; building compiles every Oniguruma entry again, so one that no
// longer compiles makes the body stale.
bool body_reader::build_set(CompiledContext* context, uint8_t built, stored_set const& stored) {
    // State 0 is a set that was not built; it must then have neither foreign entries nor a
    // program, and context->regexes is left as it is.
    if (!built) return stored.all_own && !stored.program ? true : failed();
    // Worked on as a copy, because filling in the back-references must not touch
    // context->regex_texts, from which the context specialises later. The pops index this list, so
    // context->pops has to be complete and the list as long as the patterns before this runs;
    // read_one_context sees to both.
    regex_list list = context->regex_texts;
    if (context->has_back_references)
        for (pop_pattern const& pop : context->pops)
            list[static_cast<size_t>(pop.pattern)].text = fill_back_references(list[static_cast<size_t>(pop.pattern)].text, {});
    // A deferred set has no stored shape, so success here means that it was accepted for deferral,
    // not that it was compared.
    if (built == 2) return defer_regex_set(&context->regexes, std::move(list), &target.program_cache).ok() ? true : failed();
    if (!build_regex_set(&context->regexes, list, false, &target.program_cache).ok()) return failed();
    return same_shape(context->regexes, stored) ? true : failed();
}

bool body_reader::read_one_context(read_context* out, uint32_t position) {
    auto context = std::make_unique<CompiledContext>();
    context->syntax = &target;
    uint32_t const pattern_count = varint();
    out->pop_count = varint();
    context->has_back_references = number<bool>();
    context->has_entry_scope = number<bool>();
    context->version = number<uint8_t>();
    // The stored index has to equal the place in the stream. Targets, names and sources all use
    // this number to index the contexts vector, so a gap or a swap would bind them to the wrong
    // context.
    if (number<int32_t>() != static_cast<int32_t>(position)) return failed();
    context->index = static_cast<int32_t>(position) + context_base;
    uint8_t const built = number<uint8_t>();
    if (!in.ok() || built > 2) return failed();
    stored_set stored;
    if (built != 2 && !read_stored_set(&stored)) return false;
    context->inner_scope = path_ref();
    context->meta_scope = path_ref();
    context->clear_scopes = number<int32_t>();
    if (!fits(pattern_count, 3)) return false;
    out->patterns.resize(pattern_count);
    // The word struct is needed here: inside the class, read_pattern names the method and hides
    // the type.
    for (struct read_pattern& pattern : out->patterns)
        if (!read_pattern(&pattern)) return false;
    if (!read_list(&context->regex_texts) || context->regex_texts.size() != pattern_count) return failed();
    if (context->has_entry_scope) context->entry_scope = path_ref();
    // The pops are not stored but derived from the patterns, in pattern order, and their number is
    // checked against the stored one. This has to come before build_set, which reads them for
    // contexts with back-references.
    for (uint32_t i = 0; i < pattern_count; ++i)
        if (out->patterns[i].pattern.action == action_pop)
            context->pops.push_back({static_cast<int32_t>(i), out->patterns[i].pattern.pop_count});
    if (context->pops.size() != out->pop_count || !in.ok()) return failed();

    if (!build_set(context.get(), built, stored)) return false;
    out->context = std::move(context);
    return in.ok();
}

// Works in two halves. Up to the check on the root scope it can still fail and touches only the
// contexts read here; from max_branch on it changes the target and has no way to fail. A new check
// belongs in the first half, or a damaged body could leave the target half merged.
bool body_reader::bind_and_commit(std::string const& root_scope) {
    size_t const count = contexts.size();
    // Taking int64_t lets one test serve both kinds of index: a signed -1 stays negative, and an
    // unsigned 4000000000 stays large instead of turning negative.
    auto inside = [&](int64_t index) { return index >= 0 && static_cast<uint64_t>(index) < count; };
    for (read_context& read : contexts)
        for (struct read_pattern& pattern : read.patterns) {
            for (uint32_t index : pattern.targets) {
                if (!inside(index)) return failed();
                // The pointer survives the move into target.contexts below, because the unique_ptr
                // moves and the context itself stays where it is.
                pattern.pattern.contexts.push_back(contexts[index].context.get());
            }
            read.context->patterns.push_back(std::move(pattern.pattern));
        }
    for (auto const& [name, index] : names)
        if (!inside(index)) return failed();
    for (auto const& [file, list] : sources)
        for (auto const& [index, location] : list) {
            if (!inside(index)) return failed();
            if (anchors_at_entry(substring(file))) contexts[index].context->anchor_at_entry = true;
        }
    if (primary && !root_scope.empty() && count == 0) return failed();

    uint32_t max_branch = target.max_branch_id;
    for (read_context const& read : contexts)
        for (CompiledPattern const& pattern : read.context->patterns)
            max_branch = std::max(max_branch, pattern.branch_id);
    // Ids were already shifted by branch_base while reading, so this is the highest id in use
    // overall and the base for the next file to be merged.
    target.max_branch_id = max_branch;
    ScopeName const* root = root_scope.empty() ? nullptr : target.scope_names.intern(substring(root_scope));
    // root_state is set up for the primary syntax alone, so a merged file hands its root scope to
    // its first context as the entry scope, unless that context brought its own.
    if (!primary && count) {
        CompiledContext& first = *contexts.front().context;
        if (!first.has_entry_scope) {
            first.has_entry_scope = true;
            first.entry_scope = root;
        }
    }
    // Leaves the unique_ptrs in `contexts` empty, so what needs them, such as the first context
    // above, has to come earlier.
    for (read_context& read : contexts) target.contexts.push_back(std::move(read.context));
    for (auto& [name, index] : names) {
        if (name == "__blank__") {
            // The first blank context stays in force; a later file's one is neither recorded nor
            // entered in context_index.
            if (target.blank_context >= 0) continue;
            target.blank_context = index + context_base;
        }
        target.context_index[name] = index + context_base;
    }
    for (auto& [file, list] : sources) {
        auto& into = target.context_sources[file];
        for (auto [index, location] : list) into.push_back({index + context_base, location});
    }
    for (auto& [id, name] : branch_names) target.branch_point_names[id + branch_base] = std::move(name);

    if (primary) {
        // Marks where the own part ends. Files merged later grow these tables without moving the
        // limits, which is how write_compiled_syntax leaves them out. The root scope is interned
        // before this point so that its path falls inside the limit.
        target.last_own_context = static_cast<int32_t>(count) - 1;
        target.last_cached_regex_text = static_cast<int32_t>(target.regex_texts.size()) - 1;
        target.last_cached_scope_path = static_cast<int32_t>(target.scope_names.size()) - 1;
        if (count) {
            target.root_state = std::make_unique<LexerState>();
            LexerState& state = *target.root_state;
            state.syntax = &target;
            state.context = target.contexts.front().get();
            // A body without a root scope gets the empty path, so both scopes of the root state
            // come from the scope table in either case.
            state.scope = state.content_scope = root ? root : target.scope_names.intern(substring(""));
            target.main_context = &state;
            target.lexer = compiled_pattern_lexer();
        }
    } else {
        target.add_empty_context(path, "__missing_context__", nullptr);
    }
    return true;
}

bool body_reader::read() {
    // A merge needs a loaded syntax to add to, and a primary read needs an empty one, since its
    // contexts keep their stored indexes from 0.
    if (!primary && target.contexts.empty()) return failed();
    if (primary && !target.contexts.empty()) return failed();
    if (!read_programs() || !read_tables()) return false;
    uint32_t const count = number<uint32_t>();
    if (!fits(count, 12)) return false;
    contexts.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        if (!read_one_context(&contexts[i], i)) return false;
    std::string const root_scope = text();
    // Bytes left over count as damage too. This runs before bind_and_commit, so a body of the
    // wrong length does not reach the target's contexts.
    if (!in.ok() || in.remaining() != 0) return failed();
    return bind_and_commit(root_scope);
}

}  // namespace

bool read_compiled_syntax(CompiledSyntaxReader& reader) {
    body_reader body(reader);
    return body.read();
}
