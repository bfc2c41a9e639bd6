#include "tandril/text/uregex/engine/compiler/generate_regex_code.h"

#include <algorithm>
#include <bitset>
#include <unordered_map>

#include "tandril/text/uregex/engine/compiler/regex_paths.h"

namespace {

constexpr size_t max_code_size = size_t{1} << 20;
constexpr int max_generate_depth = 1024;
constexpr int max_passes = 5;
constexpr uint32_t no_offset = 0xFFFFFFFF;
constexpr size_t max_ascii_table_copies = 1024;  // paths laid out again by a table over ASCII

using path = regex_path;

struct table_fixup {
    size_t instruction;
    size_t table;  // offset in the table area
};

// The slots of one spawn list live on the generator's slot stack from
// `base`; lists are opened and finished in nested order.
struct spawn_list {
    size_t k = 0;
    size_t first_seq = 0;
    bool many = false;
    size_t after = 0;  // end of the SPAWN_MANY slots
    size_t base = 0;
};

struct slot {
    size_t at;     // the instruction, or the SPAWN_MANY slot bytes
    uint8_t form;  // OPCODE_SPAWN or OPCODE_COMPACT_SPAWN when not many
};

// A collected state's groups of paths: consecutive consuming paths form one
// run, a Finish path stands alone. They do not depend on the layout.
struct state_paths {
    bool collected = false;
    size_t first_group = 0;
    size_t end_group = 0;
};

class code_generator {
public:
    code_generator(regex_automaton const& a, RegexCompileCache const& cache, RegexProgram& program)
        : a_(a),
          cache_(cache),
          program_(program),
          w_(code_, max_code_size),
          collected_(a.states.size()),
          walker_(a) {}

    bool generate(uint32_t start) {
        // Every spawn starts short; one that does not reach its target is
        // long in every later pass. Forms only grow, so the passes settle on
        // the shortest layout this choice allows; past max_passes every
        // spawn is long, which always lays out.
        for (int pass = 0;; ++pass) {
            w_.restart();
            tables_.clear();
            fixups_.clear();
            offsets_.assign(a_.states.size(), no_offset);
            next_seq_ = 0;
            redo_ = false;
            slots_.clear();
            all_long_ = pass == max_passes;
            state(start, 0, nullptr);
            if (w_.failed()) return false;
            if (!redo_) break;
        }
        size_t const code_size = code_.size();
        for (table_fixup const& f : fixups_) w_.patch(f.instruction, static_cast<uint32_t>(code_size + f.table));
        if (w_.failed() || code_size + tables_.size() > max_code_size) return false;
        code_.insert(code_.end(), tables_.begin(), tables_.end());
        program_.bytecode = std::move(code_);
        program_.thread_bound = static_cast<uint32_t>(a_.states.size());
        return true;
    }

private:
    uint32_t rep(uint32_t s) const { return a_.representative.empty() ? s : a_.representative[s]; }

    // -- spawn lists

    static bool flagged(std::vector<uint8_t> const& flags, size_t seq) { return seq < flags.size() && flags[seq]; }

    static void flag(std::vector<uint8_t>& flags, size_t seq) {
        if (flags.size() <= seq) flags.resize(seq + 1, 0);
        flags[seq] = 1;
    }

    spawn_list open_spawns(size_t k) {
        spawn_list list;
        list.k = k;
        list.base = slots_.size();
        if (k <= 1) return list;
        size_t const slots = k - 1;
        list.first_seq = next_seq_;
        next_seq_ += slots;
        list.many = !all_long_ && slots > 2 && slots < compact_operand_limit && !flagged(few_lists_, list.first_seq);
        if (list.many) {
            w_.emit(OPCODE_SPAWN_MANY, static_cast<uint32_t>(slots));
            for (size_t j = 0; j < slots; ++j) slots_.push_back({w_.size() + 2 * j, OPCODE_SPAWN_MANY});
            w_.reserve(2 * slots);
            list.after = w_.size();
            return list;
        }
        for (size_t j = 0; j < slots; ++j) {
            bool const is_long = all_long_ || flagged(long_slots_, list.first_seq + j);
            uint8_t const form = is_long ? uint8_t{OPCODE_SPAWN} : uint8_t{OPCODE_COMPACT_SPAWN};
            slots_.push_back({w_.size(), form});
            w_.emit(form, 0);
        }
        return list;
    }

    // Alternative i (from 0) begins here; the first follows the slots, the
    // last slot starts the second alternative, the one before it the third.
    void begin_alternative(spawn_list const& list, size_t i) {
        if (i == 0 || w_.failed()) return;
        size_t const j = list.k - 1 - i;
        slot const& target = slots_[list.base + j];
        size_t const here = w_.size();
        if (list.many) {
            size_t const distance = here - list.after;
            if (distance > 0xFFFF) {
                flag(few_lists_, list.first_seq);
                redo_ = true;
            } else {
                w_.patch_u16(target.at, static_cast<uint32_t>(distance));
            }
        } else if (target.form == OPCODE_COMPACT_SPAWN) {
            size_t const distance = here - target.at;
            if (distance >= compact_operand_limit) {
                flag(long_slots_, list.first_seq + j);
                redo_ = true;
            } else {
                w_.patch(target.at, static_cast<uint32_t>(distance));
            }
        } else {
            w_.patch(target.at, static_cast<uint32_t>(here));
        }
    }

    // After the last alternative of the list: its slots leave the stack.
    void close_spawns(spawn_list const& list) { slots_.resize(list.base); }

    // -- states

    void state(uint32_t s, int depth, uint32_t* entry) {
        if (w_.failed()) return;
        s = rep(s);
        if (depth > max_generate_depth) return w_.fail();
        if (offsets_[s] != no_offset) {
            uint32_t const at = offsets_[s];
            if (entry) {
                *entry = at << 1 | 1;
                return;
            }
            size_t const distance = w_.size() - at;
            w_.emit(distance < compact_operand_limit ? OPCODE_COMPACT_JUMP : OPCODE_JUMP, static_cast<uint32_t>(distance));
            return;
        }
        offsets_[s] = static_cast<uint32_t>(w_.size());
        if (entry) *entry = static_cast<uint32_t>(w_.size()) << 1 | 1;
        transition_list const& list = a_.states[s].transitions;
        // A state that leads nowhere has no code that could fail a thread.
        if (list.empty()) return w_.fail();
        // A step that passed a loop start is laid out as a path, which keeps
        // the pass in view of what follows.
        if (list.size() == 1 && !consumes(list[0].kind) && !is_lookahead(list[0].kind) && list[0].loops == 0) {
            simple_step(list[0]);
            if (list[0].kind != transition_kind::Finish) state(list[0].target, depth + 1, nullptr);
            return;
        }
        if (!collected_[s].collected) collect_paths(s);
        if (w_.failed()) return;
        // By value: the lists grow as the states below are collected.
        state_paths const groups = collected_[s];
        spawn_list const list_of_groups = open_spawns(groups.end_group - groups.first_group);
        for (size_t g = 0; g < groups.end_group - groups.first_group; ++g) {
            begin_alternative(list_of_groups, g);
            auto const [first, last] = groups_[groups.first_group + g];
            if (paths_[first].back().kind == transition_kind::Finish) {
                path_steps(paths_[first], depth, nullptr);
            } else {
                run(first, last, depth);
            }
        }
        close_spawns(list_of_groups);
    }

    void simple_step(regex_transition const& t) {
        switch (t.kind) {
            case transition_kind::Anchor: w_.emit_anchor(t.value & 0xFFFF, t.value >> 16 & 0xFFFF); break;
            case transition_kind::Store: emit_wide(OPCODE_STORE, t.value); break;
            case transition_kind::Finish: emit_wide(OPCODE_FINISH_SUCCESS, t.value); break;
            case transition_kind::Lookbehind:
            case transition_kind::NegativeLookbehind: lookbehind(t); break;
            default: w_.fail(); break;
        }
    }

    void lookbehind(regex_transition const& t) {
        std::vector<uint64_t> const* keys = cache_.find_sequence(t.value);
        if (!keys || keys->empty() || keys->size() > max_lookbehind_length) return w_.fail();
        auto [it, added] = sequence_ids_.try_emplace(t.value, 0);
        if (added) {
            // Consecutive ids, so the operand names the whole sequence.
            it->second = static_cast<uint32_t>(program_.classes.size());
            for (uint64_t key : *keys) {
                CharClass const* c = cache_.find_class(key);
                program_.classes.push_back(c ? *c : CharClass());
            }
        }
        uint8_t const op = t.kind == transition_kind::Lookbehind ? OPCODE_LOOKBEHIND : OPCODE_NEGATIVE_LOOKBEHIND;
        emit_wide(op, uint64_t{lookbehind_operand(it->second, static_cast<uint32_t>(keys->size()))});
    }

    void emit_wide(uint8_t opcode, uint64_t value) {
        if (value >= wide_operand_limit) return w_.fail();
        w_.emit(opcode, static_cast<uint32_t>(value));
    }

    // -- paths

    void collect_paths(uint32_t s) {
        size_t const first = paths_.size();
        state_paths& found = collected_[s];
        found.collected = true;
        found.first_group = found.end_group = groups_.size();
        if (!walker_.paths_of(s, &paths_)) return w_.fail();
        for (size_t i = first; i < paths_.size(); ++i) {
            bool const finish = paths_[i].back().kind == transition_kind::Finish;
            if (!finish && groups_.size() > found.first_group && groups_.back().second == i &&
                paths_[groups_.back().first].back().kind != transition_kind::Finish) {
                ++groups_.back().second;
            } else {
                groups_.emplace_back(i, i + 1);
            }
        }
        found.end_group = groups_.size();
    }

    // The steps of a path in order (its consuming step, if any, was tested).
    void path_steps(path const& p, int depth, uint32_t* entry) {
        for (size_t i = 0; i < p.size() && !w_.failed(); ++i) {
            regex_transition const t = p[i];
            if (consumes(t.kind)) {
                if (i == 0 && entry) {
                    state(t.target, depth + 1, entry);
                } else {
                    w_.emit(OPCODE_MATCH_ANY);
                    state(t.target, depth + 1, nullptr);
                }
                continue;
            }
            switch (t.kind) {
                case transition_kind::Anchor:
                case transition_kind::Store:
                case transition_kind::Lookbehind:
                case transition_kind::NegativeLookbehind:
                case transition_kind::Finish: simple_step(t); break;
                case transition_kind::Lookahead:
                    if (i + 2 == p.size() && p[i + 1].kind == transition_kind::Finish) {
                        w_.emit(OPCODE_MARK_TRAILING_LOOKAHEAD);
                        state(static_cast<uint32_t>(t.value), depth + 1, nullptr);
                        break;
                    }
                    [[fallthrough]];
                case transition_kind::NegativeLookahead: {
                    size_t const at = w_.emit_placeholder(
                        t.kind == transition_kind::Lookahead ? OPCODE_LOOKAHEAD : OPCODE_NEGATIVE_LOOKAHEAD);
                    state(static_cast<uint32_t>(t.value), depth + 1, nullptr);
                    w_.patch_to_here(at);
                    break;
                }
                default: w_.fail(); break;
            }
        }
    }

    // A consuming path laid out alone: one step matches; a longer path tests
    // its last step first, so a thread dies before doing the path's work.
    void tested_path(path const& p, int depth) {
        regex_transition const last = p.back();
        if (p.size() == 1) {
            switch (last.kind) {
                case transition_kind::Char: w_.emit(OPCODE_MATCH_CHAR, static_cast<uint32_t>(last.value)); break;
                case transition_kind::Any: w_.emit(OPCODE_MATCH_ANY); break;
                case transition_kind::AnyExceptNewline: w_.emit(OPCODE_MATCH_ANY_EXCEPT_NEWLINE); break;
                default: w_.emit(OPCODE_MATCH_CLASS, id_of_class(last.value)); break;
            }
            state(last.target, depth + 1, nullptr);
            return;
        }
        switch (last.kind) {
            case transition_kind::Char: w_.emit(OPCODE_TEST_CHAR, static_cast<uint32_t>(last.value)); break;
            case transition_kind::Any: break;
            case transition_kind::AnyExceptNewline: w_.emit(OPCODE_TEST_ANY_EXCEPT_NEWLINE); break;
            default: w_.emit(OPCODE_TEST_CLASS, id_of_class(last.value)); break;
        }
        path_steps(p, depth, nullptr);
    }

    // Class ids by key: the first use of a key searches the class table.
    uint32_t id_of_class(uint64_t key) {
        auto [it, added] = class_ids_.try_emplace(key, 0);
        if (added) it->second = class_id(cache_, key, program_);
        return it->second;
    }

    // The ASCII characters the step takes; a class's are worked out once a
    // layout, as many paths end in the same class and every pass asks again.
    std::bitset<128> ascii_taken(regex_transition const& t) {
        if (t.kind == transition_kind::Class) {
            auto [found, added] = ascii_classes_.try_emplace(t.value);
            if (added) {
                CharClass const* c = cache_.find_class(t.value);
                for (uint32_t cp = 0; c && cp < 128; ++cp) found->second[cp] = c->contains(cp);
            }
            return found->second;
        }
        std::bitset<128> out;
        switch (t.kind) {
            case transition_kind::Char:
                if (t.value < 128) out.set(t.value);
                break;
            case transition_kind::Any: out.set(); break;
            case transition_kind::AnyExceptNewline: out.set().reset('\n'); break;
            default: break;
        }
        return out;
    }

    // What ascii_taken gives for each path's last step.
    std::vector<std::bitset<128>> ascii_taken(std::vector<path> const& run_paths) {
        std::vector<std::bitset<128>> out;
        out.reserve(run_paths.size());
        for (path const& p : run_paths) out.push_back(ascii_taken(p.back()));
        return out;
    }

    bool wide_paths_worth_a_table(std::vector<path> const& run_paths, std::vector<std::bitset<128>>* taken) {
        size_t wide = 0;
        for (path const& p : run_paths) wide += p.back().kind != transition_kind::Char;
        if (wide < 2) return false;
        *taken = ascii_taken(run_paths);
        size_t copies = 0;
        for (std::bitset<128> const& t : *taken) copies += t.count();
        return copies <= max_ascii_table_copies;
    }

    void plain_run(std::vector<path> const& run_paths, int depth) {
        spawn_list const list = open_spawns(run_paths.size());
        for (size_t i = 0; i < run_paths.size(); ++i) {
            begin_alternative(list, i);
            tested_path(run_paths[i], depth);
        }
        close_spawns(list);
    }

    // Paths [first, last) of paths_, all ending in a consuming step.
    void run(size_t first, size_t last, int depth) {
        if (last - first == 1) return tested_path(paths_[first], depth);
        std::vector<path> run_paths;
        for (size_t i = first; i < last; ++i) run_paths.push_back(paths_[i]);
        uint32_t lo = 128, hi = 0, n = 0;
        uint64_t seen[2] = {0, 0};
        uint32_t distinct = 0;
        for (path const& p : run_paths) {
            regex_transition const t = p.back();
            if (t.kind != transition_kind::Char || t.value >= 128) continue;
            uint32_t const cp = static_cast<uint32_t>(t.value);
            ++n;
            lo = std::min(lo, cp);
            hi = std::max(hi, cp);
            uint64_t const bit = uint64_t{1} << (cp & 63);
            if (!(seen[cp >> 6] & bit)) ++distinct;
            seen[cp >> 6] |= bit;
        }
        bool table = n >= 2 && lo != hi && !(4 * distinct < hi - lo && n < 8);
        // At the start, paths ending in classes would each take a thread at
        // every character; a table over all of ASCII sends a character only
        // to those that take it, as long as the copies of their steps stay
        // few. (Further on, the start scan reads the plainer form better.)
        std::vector<std::bitset<128>> taken;
        if (depth == 0 && wide_paths_worth_a_table(run_paths, &taken)) {
            lo = 0;
            hi = 127;
            table = true;
        }
        if (!table) return plain_run(run_paths, depth);

        std::vector<path> defaults;
        for (path const& p : run_paths) {
            regex_transition const t = p.back();
            if (t.kind != transition_kind::Char || t.value < lo || t.value > hi) defaults.push_back(p);
        }
        size_t const instruction =
            w_.emit_placeholder(defaults.empty() ? OPCODE_DISPATCH_TABLE : OPCODE_DISPATCH_TABLE_DEFAULT);
        uint32_t const len = hi - lo + 1;
        std::vector<uint32_t> entries(len + (defaults.empty() ? 0 : 1), 0);
        // When every path ends in a Char, the paths of one code point are
        // chained in run order instead of scanning the run for each.
        bool const only_chars = std::all_of(run_paths.begin(), run_paths.end(), [](path const& p) {
            return p.back().kind == transition_kind::Char;
        });
        std::vector<size_t> first_of(only_chars ? len : 0, run_paths.size());
        std::vector<size_t> next_of(only_chars ? run_paths.size() : 0, run_paths.size());
        for (size_t i = run_paths.size(); only_chars && i-- > 0;) {
            uint64_t const cp = run_paths[i].back().value;
            if (cp < lo || cp > hi) continue;
            next_of[i] = first_of[cp - lo];
            first_of[cp - lo] = i;
        }
        if (!only_chars && taken.empty()) taken = ascii_taken(run_paths);
        std::vector<path> accepting;
        for (uint32_t cp = lo; cp <= hi && !w_.failed(); ++cp) {
            accepting.clear();
            if (only_chars) {
                for (size_t i = first_of[cp - lo]; i < run_paths.size(); i = next_of[i]) accepting.push_back(run_paths[i]);
            } else {
                for (size_t i = 0; i < run_paths.size(); ++i)
                    if (taken[i][cp]) accepting.push_back(run_paths[i]);
            }
            if (accepting.empty()) continue;
            uint32_t& entry = entries[cp - lo];
            entry = static_cast<uint32_t>(w_.size()) << 1;
            if (accepting.size() == 1) {
                path_steps(accepting[0], depth, &entry);
                continue;
            }
            spawn_list const list = open_spawns(accepting.size());
            for (size_t i = 0; i < accepting.size(); ++i) {
                begin_alternative(list, i);
                path_steps(accepting[i], depth, nullptr);
            }
            close_spawns(list);
        }
        if (!defaults.empty()) {
            entries[len] = static_cast<uint32_t>(w_.size()) << 1;
            plain_run(defaults, depth);
        }
        bool const narrow = std::all_of(entries.begin(), entries.end(), [](uint32_t e) { return e <= 0x7FFF; });
        if (narrow) {
            w_.set_opcode(instruction,
                          defaults.empty() ? OPCODE_DISPATCH_TABLE16 : OPCODE_DISPATCH_TABLE16_DEFAULT);
        }
        table_fixup const fixup{instruction, tables_.size()};
        tables_.push_back(static_cast<uint8_t>(lo));
        tables_.push_back(static_cast<uint8_t>(len));
        for (uint32_t e : entries) {
            for (int b = 0; b < (narrow ? 2 : 4); ++b) tables_.push_back(static_cast<uint8_t>(e >> (8 * b)));
        }
        fixups_.push_back(fixup);
    }

    regex_automaton const& a_;
    RegexCompileCache const& cache_;
    RegexProgram& program_;
    std::vector<uint8_t> code_;
    bytecode_writer w_;
    std::vector<uint8_t> tables_;
    std::vector<table_fixup> fixups_;
    std::vector<uint32_t> offsets_;
    size_t next_seq_ = 0;
    bool redo_ = false;
    bool all_long_ = false;
    // By spawn sequence number, the same in every pass: slots that need the
    // long form, and lists (by their first slot) too far for SPAWN_MANY.
    std::vector<uint8_t> long_slots_, few_lists_;
    std::vector<state_paths> collected_;  // per state
    regex_path_list paths_;               // of every collected state
    std::vector<std::pair<size_t, size_t>> groups_;  // path ranges in paths_
    regex_path_walker walker_;
    std::vector<slot> slots_;
    std::unordered_map<uint64_t, uint32_t> class_ids_;
    std::unordered_map<uint64_t, uint32_t> sequence_ids_;  // sequence key to its first class id
    std::unordered_map<uint64_t, std::bitset<128>> ascii_classes_;  // class key to its ASCII members
};

}  // namespace

uint32_t class_id(RegexCompileCache const& cache, uint64_t key, RegexProgram& program) {
    CharClass const* found = cache.find_class(key);
    CharClass const empty;
    CharClass const& c = found ? *found : empty;
    for (size_t i = 0; i < program.classes.size(); ++i) {
        if (class_equal(program.classes[i], c)) return static_cast<uint32_t>(i);
    }
    program.classes.push_back(c);
    return static_cast<uint32_t>(program.classes.size() - 1);
}

bool generate_regex_code(regex_automaton const& a, uint32_t start, RegexCompileCache const& cache,
                         RegexProgram& program) {
    code_generator generator(a, cache, program);
    if (generator.generate(start)) return true;
    program.bytecode.clear();
    return false;
}
