#include "tandril/text/uregex/engine/machine/match_program.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>

#include "tandril/text/uregex/engine/machine/regex_bounds_dfa.h"
#include "tandril/text/uregex/engine/machine/regex_lazy_dfa.h"
#include "tandril/text/uregex/engine/machine/regex_start_filter.h"
#include "tandril/text/uregex/engine/machine/regex_text_scan.h"
#include "tandril/text/uregex/engine/machine/regex_text_units.h"
#include "tandril/text/uregex/engine/program/regex_program.h"

namespace {

constexpr size_t scan_dedupe_limit = 32;  // longer lists go through the key bits
constexpr size_t first_store_room = 1024;
constexpr uint32_t largest_list_reserve = 1u << 16;  // lists grow past it on demand
constexpr uint32_t largest_range = 0xFFFFFFFF;
constexpr uint32_t dfa_shortest_range = 256;  // units left for the lazy automaton to run

uint32_t compact_operand(uint8_t const* p) { return (p[0] | p[1] << 8) >> 6; }
uint32_t word_of(uint8_t const* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t wide_operand(uint8_t const* p) { return word_of(p) >> 6; }
uint32_t u16_at(uint8_t const* p) { return p[0] | p[1] << 8; }

// What every level of a run shares: the program and the text.
template <class Unit>
struct run_context {
    uint8_t const* code;
    CharClass const* classes;
    uint32_t list_room;
    uint32_t register_count;
    Unit const* text_start;
    Unit const* text_end;
    Unit const* range_end;
    regex_start_scan const* scan;  // of the top level's start, or null
    uint32_t search_anchor;        // where \G holds, past every position when nowhere
};

template <class Units>
class machine_run {
    using unit = typename Units::unit;

public:
    machine_run(RegexMatchState& state, run_context<unit> const& context, regex_store_log& log, int run_flags,
                regex_excluded_list excluded, uint32_t search_offset)
        : s_(state), c_(context), log_(log), flags_(run_flags), excluded_(excluded), search_(search_offset) {}

    bool run(uint32_t start_pc, int32_t initial_link, regex_match_result<unit>* result) {
        *result = {};
        result_ = result;
        start_pc_ = start_pc;
        link_ = initial_link;
        s_.counters = {};
        s_.carried.clear();
        s_.current.clear();
        s_.pushed.clear();
        uint32_t const reserve = std::min(c_.list_room, largest_list_reserve);
        s_.carried.reserve(reserve);
        s_.current.reserve(reserve);
        s_.pushed.reserve(reserve);
        if (flags_ & REGEX_RUN_ANCHORED) s_.carried.push_back({search_, regex_no_mark, link_, start_pc_});
        if (regex_bounds_dfa* const dfa = bounds_apply() ? s_.bounds_dfa(c_.scan->id, c_.code, c_.classes, start_pc_)
                                                         : nullptr) {
            int const found = find_bounds(*dfa);
            if (found >= 0) return found != 0;
            *result = {};
            ++s_.counters.bounds_given_up;
        }

        char32_t const previous = search_ == 0 ? U'\n' : Units::previous(c_.text_start, c_.text_start + search_);
        bool previous_newline = previous == U'\n';
        bool previous_word = c_.classes[0].contains(previous);
        uint32_t const end = static_cast<uint32_t>(c_.range_end - c_.text_start);
        uint32_t pos = search_;
        regex_start_filter const filter(c_.code, c_.classes, start_pc_);
        bool const skipping = (scanning() || filter.active()) && !(flags_ & REGEX_RUN_ANCHORED);
        while (pos < end) {
            char32_t c = 0;
            if (skipping && s_.carried.empty() && !result->matched) {
                uint32_t const from = pos;
                pos = skip_to_start(pos, end, filter);
                if (pos != from) {
                    char32_t const before = Units::previous(c_.text_start, c_.text_start + pos);
                    previous_newline = before == U'\n';
                    previous_word = c_.classes[0].contains(before);
                }
                if (pos == end) break;
            }
            int n = Units::decode(c_.text_start + pos, c_.range_end, &c);
            // A sequence the text's own end cuts is broken.
            if (n == regex_unit_cut && c_.range_end == c_.text_end) n = regex_unit_invalid;
            if (n == regex_unit_cut) break;
            if (!seed(pos)) return result->matched;
            if (n == regex_unit_invalid) {
                // A character nothing consumes: threads that finish before it
                // still do, and the run ends there.
                uint32_t const flags = (pos == 0 ? 0x01 : 0) | (previous_newline ? 0x04 : 0) | (previous_word ? 0x10 : 0);
                step(pos, regex_undecodable, flags, true);
                return result->matched;
            }
            bool const word = in_set(c_.classes[0], c);
            uint32_t const flags = (pos == 0 ? 0x01 : 0) | (previous_newline ? 0x04 : 0) | (c == U'\n' ? 0x08 : 0) |
                                   (word != previous_word ? 0x10 : 0);
            if (step(pos, c, flags, false)) return true;
            if (result->matched && s_.carried.empty()) return true;
            previous_newline = c == U'\n';
            previous_word = word;
            pos += static_cast<uint32_t>(n);
        }
        // The final step, at the range end or before a character it cuts.
        if (!seed(pos)) return result->matched;
        bool const at_text_end = c_.range_end == c_.text_end;
        // After a last U+000A no line starts, but an empty text is one line.
        bool const line_start = previous_newline && !(at_text_end && pos != 0);
        uint32_t const flags = (pos == 0 ? 0x01 : 0) | (at_text_end ? 0x02 : 0) | (line_start ? 0x04 : 0) | 0x08 |
                               (previous_word ? 0x10 : 0);
        step(pos, 0, flags, true);
        return result->matched;
    }

private:
    // Whether the start scan says more than the start instruction does.
    bool scanning() const { return c_.scan && c_.scan->has_first; }

    bool bounds_apply() const {
        return (flags_ & REGEX_RUN_BOUNDS_ONLY) && !(flags_ & REGEX_RUN_ANCHORED) && excluded_.count == 0 &&
               scanning() && c_.range_end - c_.text_start - search_ >= dfa_shortest_range;
    }

    // What the anchors see of the character before pos.
    uint32_t context_at(uint32_t pos) const {
        if (pos == 0) return regex_bounds_dfa::at_text_start | regex_bounds_dfa::after_newline;
        char32_t const before = Units::previous(c_.text_start, c_.text_start + pos);
        return (before == U'\n' ? regex_bounds_dfa::after_newline : 0) |
               (in_set(c_.classes[0], before) ? regex_bounds_dfa::after_word : 0);
    }

    // The match by the bounds automaton: 1 found, 0 none, -1 where the
    // automaton leaves the search to the machine (a character does not
    // decode, or its cache emptied).
    int find_bounds(regex_bounds_dfa& dfa) {
        uint64_t const resets = dfa.resets();
        uint32_t const end = static_cast<uint32_t>(c_.range_end - c_.text_start);
        uint32_t pos = search_;
        uint32_t s = dfa.idle(context_at(pos));
        uint32_t idle_at = pos;  // where no thread was alive last
        bool idle = true, over = false, matched = false;
        uint32_t match_end = 0, expression = 0;
        uint32_t const* table = dfa.ascii_table();
        uint64_t crossed = 0;
        // Vector scans and memmem always pay; others only where they skip far.
        bool bulk = false;
        if constexpr (sizeof(unit) == 4) bulk = !c_.scan->prefix.empty() || !c_.scan->first_ranges.empty();
        if constexpr (sizeof(unit) == 1) bulk = !c_.scan->prefix_utf8.empty();
        while (pos < end) {
            if (idle) {
                char32_t const u = static_cast<char32_t>(c_.text_start[pos]);
                bool const scan = !(u < 128 && in_set(c_.scan->first, u)) && (bulk || dfa.scan_worth_trying());
                if (scan || !at_line_start(dfa, pos)) {
                    uint32_t to = next_line_start(dfa, pos, end);
                    if (scan) {
                        uint32_t const from = to;
                        to = scan_to_start(from, end);
                        if (!bulk) dfa.scanned(to - from);
                    }
                    if (to != pos) {
                        pos = to;
                        s = dfa.idle(context_at(pos));
                        if (dfa.resets() != resets) return -1;
                        table = dfa.ascii_table();
                    }
                    if (pos == end) break;
                }
                idle_at = pos;
            }
            // A unit below 128 is a character of its own in every form.
            char32_t c = static_cast<char32_t>(c_.text_start[pos]);
            uint32_t t = c < 128 ? table[s * 128 + c] : regex_bounds_dfa::unknown;
            int n = 1;
            if (t == regex_bounds_dfa::unknown) {
                n = Units::decode(c_.text_start + pos, c_.range_end, &c);
                if (n <= 0) return -1;
                t = dfa.next(s, c);
                if (dfa.resets() != resets) return -1;
                table = dfa.ascii_table();
            }
            s = t & regex_bounds_dfa::state_mask;
            if (t & regex_bounds_dfa::finish_bit) {
                matched = true;
                match_end = pos;
                expression = dfa.expression_of(s);
            }
            pos += static_cast<uint32_t>(n);
            ++crossed;
            idle = t & regex_bounds_dfa::empty_bit;
            if (idle && matched) {
                over = true;
                break;
            }
        }
        dfa.crossed(crossed);
        s_.counters.bounds_characters += crossed;
        if (!over) {
            uint32_t last = 0;
            if (dfa.finishes_at_end(s, c_.range_end == c_.text_end, &last)) {
                matched = true;
                match_end = pos;
                expression = last;
            }
        }
        ++s_.counters.bounds_runs;
        if (!matched) return 0;
        uint32_t start = 0;
        if (!earliest_start(dfa, idle_at, match_end, &start) || dfa.resets() != resets) return -1;
        result_->matched = true;
        result_->match_start = c_.text_start + start;
        result_->match_end = c_.text_start + match_end;
        result_->capture_link = link_;
        result_->expression_id = expression;
        return 1;
    }

    bool at_line_start(regex_bounds_dfa const& dfa, uint32_t pos) const {
        if constexpr (sizeof(unit) == 4) {
            if (dfa.starts_at_line_starts()) return pos == 0 || c_.text_start[pos - 1] == U'\n';
        }
        return true;
    }

    // Where a match of a program that starts only at line starts can start
    // from pos on, or pos. Only UTF-32 text is searched: it has no sequence
    // the machine would stop at.
    uint32_t next_line_start(regex_bounds_dfa const& dfa, uint32_t pos, uint32_t end) const {
        if constexpr (sizeof(unit) == 4) {
            if (at_line_start(dfa, pos)) return pos;
            auto const* from = reinterpret_cast<wchar_t const*>(c_.text_start + pos);
            wchar_t const* found = std::wmemchr(from, L'\n', end - pos);
            return found ? pos + static_cast<uint32_t>(found - from) + 1 : end;
        }
        return pos;
    }

    // The earliest place from `lower` on from which a thread finishes at
    // `finish`: the match start, no match starting before it.
    bool earliest_start(regex_bounds_dfa& dfa, uint32_t lower, uint32_t finish, uint32_t* start) {
        bool const at_range_end = c_.text_start + finish == c_.range_end;
        char32_t c = 0;
        if (!at_range_end) Units::decode(c_.text_start + finish, c_.range_end, &c);
        uint32_t b = dfa.finishing(context_at(finish), c, at_range_end, c_.range_end == c_.text_end);
        bool found = dfa.starts_in(b);
        *start = finish;
        for (uint32_t at = finish; at > lower && b != regex_bounds_dfa::empty_set;) {
            at = previous_position(at, lower);
            Units::decode(c_.text_start + at, c_.range_end, &c);
            b = dfa.back(b, context_at(at), c);
            if (dfa.starts_in(b)) {
                found = true;
                *start = at;
            }
        }
        return found;
    }

    // Where the character before `at` begins, not before `lower`.
    uint32_t previous_position(uint32_t at, uint32_t lower) const {
        uint32_t from = at - 1;
        if constexpr (sizeof(unit) == 1) {
            while (from > lower && (static_cast<uint8_t>(c_.text_start[from]) & 0xC0) == 0x80) --from;
        } else if constexpr (sizeof(unit) == 2) {
            bool const pair = from > lower && utf16_units::is_low(c_.text_start[from]) &&
                              utf16_units::is_high(c_.text_start[from - 1]);
            if (pair) --from;
        }
        return from;
    }

    // The first position from pos on where a match could start by the
    // start scan, or where decoding stops.
    uint32_t scan_to_start(uint32_t pos, uint32_t end) {
        regex_start_scan const& scan = *c_.scan;
        // Over a long range the automaton does better than searching again
        // at every place the literal stands.
        bool const automaton_runs = end - pos >= dfa_shortest_range && !dfa_given_up_;
        if (!automaton_runs && !required_ahead(pos, end)) return end;
        if constexpr (sizeof(unit) == 4) {
            char32_t const* from = c_.text_start + pos;
            char32_t const* to = c_.text_start + end;
            char32_t const* found;
            if (!scan.prefix.empty()) {
                ++s_.counters.literal_scans;
                found = find_literal_utf32(from, to, scan.prefix.data(), scan.prefix.size());
            } else if (!scan.first_ranges.empty()) {
                ++s_.counters.range_scans;
                if (!scan.second_ranges.empty()) ++s_.counters.pair_scans;
                found = find_pair_in_ranges_utf32(from, to, scan.first_ranges.data(), scan.first_ranges.size(),
                                                  scan.second_ranges.data(), scan.second_ranges.size());
            } else {
                ++s_.counters.set_scans;
                found = from;
                while (found < to && !in_set(scan.first, *found)) ++found;
            }
            return static_cast<uint32_t>(found - c_.text_start);
        }
        if constexpr (sizeof(unit) == 1) {
            if (!scan.prefix_utf8.empty()) return find_literal_utf8(pos, end, scan.prefix_utf8);
        }
        ++s_.counters.set_scans;
        while (pos < end) {
            char32_t c = 0;
            int const n = Units::decode(c_.text_start + pos, c_.range_end, &c);
            if (n <= 0 || in_set(scan.first, c)) break;
            pos += static_cast<uint32_t>(n);
        }
        return pos;
    }

    // Whether the literal every match holds stands from pos on, searched
    // again only once pos has passed the place found last.
    bool required_ahead(uint32_t pos, uint32_t end) {
        regex_start_scan const& scan = *c_.scan;
        if (required_found_ && pos <= required_at_) return true;
        uint32_t found = end;
        if constexpr (sizeof(unit) == 4) {
            if (scan.required.empty()) return true;
            found = static_cast<uint32_t>(find_literal_utf32(c_.text_start + pos, c_.text_start + end,
                                                             scan.required.data(), scan.required.size()) -
                                          c_.text_start);
        } else if constexpr (sizeof(unit) == 1) {
            if (scan.required_utf8.empty()) return true;
            // A match holds it whole, broken sequences or not around it.
            void const* hit = memmem(c_.text_start + pos, end - pos, scan.required_utf8.data(), scan.required_utf8.size());
            if (hit) found = static_cast<uint32_t>(static_cast<char const*>(hit) - c_.text_start);
        } else {
            return true;
        }
        ++s_.counters.required_scans;
        required_found_ = found < end;
        required_at_ = found;
        return required_found_;
    }

    // The literal's next place in UTF-8 text; the run ends at a broken
    // sequence, so nothing past one is skipped.
    uint32_t find_literal_utf8(uint32_t pos, uint32_t end, std::string const& literal) {
        ++s_.counters.literal_scans;
        char const* from = c_.text_start + pos;
        char const* to = c_.text_start + end;
        void const* hit = memmem(from, static_cast<size_t>(to - from), literal.data(), literal.size());
        char const* found = hit ? static_cast<char const*>(hit) : to;
        for (char const* at = from; at < found;) {
            if (static_cast<uint8_t>(*at) < 0x80) {
                ++at;
                continue;
            }
            char32_t c = 0;
            int const n = Units::decode(at, c_.range_end, &c);
            if (n <= 0 || at + n > found) return static_cast<uint32_t>(at - c_.text_start);
            at += n;
        }
        return static_cast<uint32_t>(found - c_.text_start);
    }

    // CharClass::contains with its bitmap read in place.
    static bool in_set(CharClass const& set, char32_t c) {
        return c < 128 ? set.ascii[c >> 5] >> (c & 31) & 1 : set.contains(c);
    }

    // The first position from pos on, where no thread is alive, from which
    // the machine must run: past the stretches the start scan skips, and
    // those the lazy automaton crosses until its threads die out. Where a
    // thread of the automaton could finish, the machine runs from the
    // stretch's start, and the automaton rests until it has passed that
    // place, so that no text is crossed twice by it.
    uint32_t scan_and_cross(uint32_t pos, uint32_t end) {
        for (;;) {
            pos = scan_to_start(pos, end);
            // A short range does not repay building states.
            if (end - pos < dfa_shortest_range || pos < dfa_rests_until_) return pos;
            if (!dfa_) {
                if (dfa_given_up_) return pos;
                dfa_ = s_.lazy_dfa(c_.scan->id, c_.code, c_.classes, start_pc_);
                if (!dfa_) {
                    dfa_given_up_ = true;
                    return pos;
                }
            }
            ++s_.counters.dfa_runs;
            uint32_t const from = pos;  // pos: where no thread was alive last
            uint32_t state = regex_lazy_dfa::empty_state;
            uint32_t at = pos;
            bool died = false;
            uint32_t const* table = dfa_->ascii_table();
            while (at < end) {
                // A unit below 128 is a character of its own in every form.
                char32_t c = static_cast<char32_t>(c_.text_start[at]);
                uint32_t t = c < 128 ? table[state * 128 + c] : regex_lazy_dfa::unknown;
                int n = 1;
                if (t == regex_lazy_dfa::unknown) {
                    n = Units::decode(c_.text_start + at, c_.range_end, &c);
                    if (n <= 0) break;  // the machine's own business
                    uint64_t const resets = dfa_->resets();
                    t = dfa_->next(state, c);
                    table = dfa_->ascii_table();
                    if (dfa_->resets() != resets && !dfa_->worthwhile()) {
                        dfa_ = nullptr;
                        dfa_given_up_ = true;
                        break;
                    }
                }
                if (t & regex_lazy_dfa::finish_bit) {
                    dfa_rests_until_ = at;
                    s_.counters.dfa_characters += at - from;
                    dfa_->crossed(at - from);
                    return earliest_alive(pos, at);
                }
                at += static_cast<uint32_t>(n);
                state = t;
                if (state == regex_lazy_dfa::empty_state) {
                    // Where the next character may start a match, the scan
                    // would stop at once: the automaton goes on.
                    pos = at;
                    if (at < end && c_.text_start[at] < 128 && in_set(c_.scan->first, c_.text_start[at])) continue;
                    died = true;
                    break;
                }
            }
            s_.counters.dfa_characters += at - from;
            if (dfa_) dfa_->crossed(at - from);
            if (!died) return pos;
        }
    }

    // Where the earliest thread started that is alive at `finish`, found
    // going back from there towards pos, where none was alive; pos when
    // the cache empties on the way.
    uint32_t earliest_alive(uint32_t pos, uint32_t finish) {
        uint32_t b = regex_lazy_dfa::every_state;
        uint32_t earliest = finish;
        uint64_t const resets = dfa_->resets();
        for (uint32_t at = finish; at > pos;) {
            uint32_t const from = previous_position(at, pos);
            char32_t c = 0;
            Units::decode(c_.text_start + from, c_.range_end, &c);
            b = dfa_->back(b, c);
            if (dfa_->resets() != resets) return pos;
            if (b == regex_lazy_dfa::empty_state) break;
            at = from;
            if (dfa_->starts_in(b)) earliest = at;
        }
        s_.counters.dfa_back_characters += finish - earliest;
        return earliest;
    }

    // The first position from pos on where a fresh thread could survive
    // its first test, or where decoding stops.
    uint32_t skip_to_start(uint32_t pos, uint32_t end, regex_start_filter const& filter) {
        if (scanning()) return scan_and_cross(pos, end);
        char32_t wanted = 0;
        if constexpr (sizeof(unit) == 4) {
            if (filter.single(&wanted)) {
                // The C library's wide search is vectorised; wchar_t is 32 bits here.
                static_assert(sizeof(wchar_t) == 4);
                auto const* from = reinterpret_cast<wchar_t const*>(c_.text_start + pos);
                wchar_t const* found = std::wmemchr(from, static_cast<wchar_t>(wanted), end - pos);
                return found ? pos + static_cast<uint32_t>(found - from) : end;
            }
        }
        while (pos < end) {
            char32_t c = 0;
            int const n = Units::decode(c_.text_start + pos, c_.range_end, &c);
            if (n <= 0 || filter.may_start(c)) break;
            pos += static_cast<uint32_t>(n);
        }
        return pos;
    }

    // A fresh lowest-priority thread until a match is found; false when the
    // run has nothing left to do.
    bool seed(uint32_t pos) {
        if (!(flags_ & REGEX_RUN_ANCHORED) && !result_->matched) {
            s_.carried.push_back({pos, regex_no_mark, link_, start_pc_});
            return true;
        }
        return !s_.carried.empty();
    }

    // A thread whose trailing lookahead began at the search start, where it
    // also began: an excluded expression refuses it when it finishes, so it
    // must not stand in for a later thread at the same pc.
    bool refusable(regex_thread const& t) const {
        return excluded_.count && t.start == search_ && t.end_mark == search_;
    }

    // What de-duplication compares: threads with equal keys go on alike, and
    // the first of them has the higher priority.
    uint64_t dedupe_key(regex_thread const& t) const { return uint64_t{t.pc} << 1 | (refusable(t) ? 1 : 0); }

    // The first thread per key of the carried list, in order, into the
    // current list; the carried list is then empty and collects the next.
    void dedupe() {
        std::vector<regex_thread>& from = s_.carried;
        std::vector<regex_thread>& to = s_.current;
        to.clear();
        if (from.size() < 2) {
            std::swap(from, to);
        } else if (from.size() <= scan_dedupe_limit) {
            uint64_t kept[scan_dedupe_limit];
            size_t n = 0;
            for (regex_thread const& t : from) {
                uint64_t const key = dedupe_key(t);
                bool seen = false;
                for (size_t i = 0; i < n; ++i) seen |= kept[i] == key;
                if (seen) continue;
                kept[n++] = key;
                to.push_back(t);
            }
        } else {
            // A bit per key: a program's keys are few and dense, so the bits
            // stay in cache, and only the words the list touched are cleared.
            std::vector<uint64_t>& seen = s_.seen_keys;
            for (regex_thread const& t : from) {
                uint64_t const key = dedupe_key(t);
                size_t const word = static_cast<size_t>(key >> 6);
                if (word >= seen.size()) seen.resize(word + 1);
                uint64_t const bit = uint64_t{1} << (key & 63);
                if (seen[word] & bit) continue;
                seen[word] |= bit;
                to.push_back(t);
            }
            for (regex_thread const& t : to) seen[static_cast<size_t>(dedupe_key(t) >> 6)] = 0;
        }
        from.clear();
    }

    // One character; true when the run ends here. In the last step no
    // thread can consume: those that would are dropped, and the first match
    // ends the run.
    bool step(uint32_t pos, char32_t c, uint32_t flags, bool final_step) {
        dedupe();
        std::vector<regex_thread> const& current = s_.current;
        size_t next_unread = 0;
        uint32_t runs = 0;
        bool ends = false;
        for (;;) {
            regex_thread t;
            if (!s_.pushed.empty()) {
                t = s_.pushed.back();
                s_.pushed.pop_back();
            } else if (next_unread < current.size()) {
                t = current[next_unread++];
            } else {
                break;
            }
            ++runs;
            if (execute(t, pos, c, flags, final_step)) {
                // The rest is of lower priority.
                s_.pushed.clear();
                ends = final_step || s_.carried.empty();
                break;
            }
        }
        s_.counters.steps += 1;
        s_.counters.thread_runs += runs;
        s_.counters.most_in_a_step = std::max(s_.counters.most_in_a_step, runs);
        return ends;
    }

    void push(regex_thread const& t, uint32_t pc) { s_.pushed.push_back({t.start, t.end_mark, t.capture_link, pc}); }

    bool consume(regex_thread& t, uint32_t pc, bool final_step) {
        if (!final_step) {
            t.pc = pc;
            s_.carried.push_back(t);
        }
        return false;
    }

    bool is_excluded(uint32_t expression_id) const {
        int32_t const index = static_cast<int32_t>(expression_id) - 1;
        return std::find(excluded_.indexes, excluded_.indexes + excluded_.count, index) !=
               excluded_.indexes + excluded_.count;
    }

    bool finish(regex_thread const& t, uint32_t pos, uint32_t expression_id) {
        uint32_t const end = t.end_mark != regex_no_mark ? t.end_mark : pos;
        if (excluded_.count && t.start == search_ && end == search_ && is_excluded(expression_id)) return false;
        result_->matched = true;
        result_->match_start = c_.text_start + t.start;
        result_->match_end = c_.text_start + end;
        result_->capture_link = t.capture_link;
        result_->expression_id = expression_id;
        return true;
    }

    bool in_class(uint32_t id, char32_t c) const { return in_set(c_.classes[id], c); }

    // Whether the characters just before pos are in the operand's classes,
    // one each; a character that does not decode is in none.
    bool behind(uint32_t operand, uint32_t pos) const {
        uint32_t const first = lookbehind_first_class(operand);
        unit const* at = c_.text_start + pos;
        for (uint32_t i = lookbehind_length(operand); i-- > 0;) {
            char32_t c = 0;
            unit const* from = Units::start_before(c_.text_start, at, &c);
            if (!from || !in_class(first + i, c)) return false;
            at = from;
        }
        return true;
    }

    enum class quick_answer { matches, fails, unknown };
    static constexpr int quick_budget = 64;  // instructions looked at, over all ways

    // A place a look-ahead's body reaches, as a nested run would step there.
    struct quick_place {
        uint32_t pos;
        char32_t c;
        int units;  // of c; 0 where the run takes its final step here
    };

    quick_place place_at(uint32_t pos) const {
        if (c_.text_start + pos == c_.range_end) return {pos, 0, 0};
        char32_t c = 0;
        int n = Units::decode(c_.text_start + pos, c_.range_end, &c);
        if (n == regex_unit_cut && c_.range_end == c_.text_end) n = regex_unit_invalid;
        if (n == regex_unit_cut) return {pos, 0, 0};
        if (n == regex_unit_invalid) return {pos, regex_undecodable, 0};
        return {pos, c, n};
    }

    // A look-ahead's answer found by following each way through its body
    // over the text, as long as the ways hold only tests, consuming steps,
    // look-behinds and forks, and anchors before the first step. The
    // guards of atomic groups and possessive repeats are mostly so, and a
    // nested run for each costs far more than the tests. Other bodies, and
    // those that take more than the budget, are left to the nested run
    // (unknown).
    // `first`: no step consumed yet, so `flags` are those of the place.
    quick_answer quick_lookahead(uint32_t pc, quick_place at, bool first, uint32_t flags, int& budget) const {
        uint8_t const* const code = c_.code;
        auto consumed = [&](uint32_t next) {
            if (at.units == 0) return false;
            at = place_at(at.pos + static_cast<uint32_t>(at.units));
            first = false;
            pc = next;
            return true;
        };
        while (--budget >= 0) {
            uint8_t const* p = code + pc;
            char32_t const c = at.c;
            if (!(p[0] & 1)) {
                if (c != static_cast<char32_t>(p[0] >> 1) || !consumed(pc + 1)) return quick_answer::fails;
                continue;
            }
            switch (p[0] & 0x3F) {
                case OPCODE_MATCH_ANY:
                    if (!consumed(pc + 1)) return quick_answer::fails;
                    break;
                case OPCODE_MATCH_ANY_EXCEPT_NEWLINE:
                    if (c == U'\n' || !consumed(pc + 1)) return quick_answer::fails;
                    break;
                case OPCODE_MATCH_CHAR:
                    if (c != wide_operand(p) || !consumed(pc + 4)) return quick_answer::fails;
                    break;
                case OPCODE_MATCH_CLASS:
                    if (!in_class(wide_operand(p), c) || !consumed(pc + 4)) return quick_answer::fails;
                    break;
                case OPCODE_TEST_ANY_EXCEPT_NEWLINE:
                    if (c == U'\n') return quick_answer::fails;
                    pc += 1;
                    break;
                case OPCODE_TEST_CHAR:
                    if (c != wide_operand(p)) return quick_answer::fails;
                    pc += 4;
                    break;
                case OPCODE_TEST_CLASS:
                    if (!in_class(wide_operand(p), c)) return quick_answer::fails;
                    pc += 4;
                    break;
                case OPCODE_DISPATCH_TABLE:
                case OPCODE_DISPATCH_TABLE_DEFAULT:
                case OPCODE_DISPATCH_TABLE16:
                case OPCODE_DISPATCH_TABLE16_DEFAULT: {
                    uint32_t const entry = dispatch_entry_for(p, c);
                    if (entry == 0) return quick_answer::fails;
                    if (!(entry & 1)) {
                        pc = entry >> 1;
                    } else if (!consumed(entry >> 1)) {
                        return quick_answer::fails;
                    }
                    break;
                }
                case OPCODE_ANCHOR: {
                    // As the nested run sees it at its start; later the
                    // flags would have to be worked out again.
                    if (!first) return quick_answer::unknown;
                    uint32_t const operand = wide_operand(p);
                    uint32_t const f = flags | 0x20 | (flags_ & REGEX_RUN_REFUSE_EMPTY_AT_START ? 0x40 : 0) |
                                       (at.pos == c_.search_anchor ? 0x80 : 0);
                    if ((f & (operand & 0x1FFF)) != operand >> 13) return quick_answer::fails;
                    pc += 4;
                    break;
                }
                case OPCODE_LOOKBEHIND:
                    if (!behind(wide_operand(p), at.pos)) return quick_answer::fails;
                    pc += 4;
                    break;
                case OPCODE_NEGATIVE_LOOKBEHIND:
                    if (behind(wide_operand(p), at.pos)) return quick_answer::fails;
                    pc += 4;
                    break;
                case OPCODE_FINISH_SUCCESS: return quick_answer::matches;
                default: {
                    uint32_t next = 0;
                    if (jump_target(pc, &next)) {
                        pc = next;
                        break;
                    }
                    return either_branch(pc, budget, [&](uint32_t branch) {
                        return quick_lookahead(branch, at, first, flags, budget);
                    });
                }
            }
        }
        return quick_answer::unknown;
    }

    bool jump_target(uint32_t pc, uint32_t* next) const {
        uint8_t const* p = c_.code + pc;
        switch (opcode_of(p[0])) {
            case OPCODE_COMPACT_JUMP: *next = pc - compact_operand(p); return true;
            case OPCODE_JUMP: *next = pc - static_cast<uint32_t>(static_cast<int32_t>(word_of(p)) >> 6); return true;
            default: return false;
        }
    }

    // The ways of the fork at pc combined: a body matches where one of
    // them does, and fails where all do. Unknown at any other instruction.
    template <class Answer>
    quick_answer either_branch(uint32_t pc, int& budget, Answer answer) const {
        uint8_t const* p = c_.code + pc;
        uint8_t const op = opcode_of(p[0]);
        uint32_t const count = op == OPCODE_SPAWN_MANY ? compact_operand(p) : 1;
        uint32_t const after = op == OPCODE_SPAWN_MANY ? pc + 2 + 2 * count : pc + static_cast<uint32_t>(instruction_length(p[0]));
        auto target = [&](uint32_t i) {
            if (op == OPCODE_SPAWN_MANY) return after + u16_at(p + 2 + 2 * i);
            return op == OPCODE_SPAWN ? wide_operand(p) : pc + compact_operand(p);
        };
        if (op != OPCODE_SPAWN_MANY && op != OPCODE_SPAWN && op != OPCODE_COMPACT_SPAWN) return quick_answer::unknown;
        quick_answer combined = answer(after);
        for (uint32_t i = 0; i < count && combined != quick_answer::matches; ++i) {
            if (budget <= 0) return quick_answer::unknown;
            quick_answer const a = answer(target(i));
            if (a != quick_answer::fails) combined = a;
        }
        return combined;
    }

    // The entry of the dispatch instruction at p for c: 0 for none.
    uint32_t dispatch_entry_for(uint8_t const* p, char32_t c) const {
        uint8_t const op = p[0] & 0x3F;
        uint8_t const* table = c_.code + wide_operand(p);
        uint32_t const len = table[1];
        uint32_t i = c - table[0];
        if (has_default(op)) {
            i = std::min(i, len);
        } else if (i >= len) {
            return 0;
        }
        return is_dispatch16(op) ? u16_at(table + 2 + 2 * i) : word_of(table + 2 + 4 * i);
    }

    // The body of a lookahead, anchored at pos, in the nested state.
    bool lookahead(uint32_t body, int32_t link, uint32_t pos, regex_store_log& log, regex_match_result<unit>* inner) {
        machine_run nested(s_.nested(), c_, log, flags_ | REGEX_RUN_ANCHORED, regex_excluded_list{}, pos);
        return nested.run(body, link, inner);
    }

    void store(regex_thread& t, uint32_t register_number, uint32_t pos) {
        if (log_.count == log_.capacity) {
            RegexMatchState::grow_store_log(log_, log_.capacity ? 2 * log_.capacity : first_store_room);
        }
        log_.entries[log_.count] = {t.capture_link, register_number, c_.text_start + pos};
        t.capture_link = static_cast<int32_t>(log_.count++);
    }

    // Runs one thread until it consumes, fails or finishes; true when it
    // recorded a match.
    bool execute(regex_thread t, uint32_t pos, char32_t c, uint32_t flags, bool final_step) {
        uint8_t const* const code = c_.code;
        for (;;) {
            uint8_t const* p = code + t.pc;
            if (!(p[0] & 1)) {
                if (c != static_cast<char32_t>(p[0] >> 1)) return false;
                return consume(t, t.pc + 1, final_step);
            }
            switch (p[0] & 0x3F) {
                case OPCODE_MATCH_ANY: return consume(t, t.pc + 1, final_step);
                case OPCODE_MATCH_ANY_EXCEPT_NEWLINE:
                    if (c == U'\n') return false;
                    return consume(t, t.pc + 1, final_step);
                case OPCODE_TEST_ANY_EXCEPT_NEWLINE:
                    if (c == U'\n') return false;
                    t.pc += 1;
                    break;
                case OPCODE_MARK_TRAILING_LOOKAHEAD:
                    if (t.end_mark == regex_no_mark) t.end_mark = pos;
                    t.pc += 1;
                    break;
                case OPCODE_COMPACT_JUMP: t.pc -= compact_operand(p); break;
                case OPCODE_COMPACT_SPAWN:
                    push(t, t.pc + compact_operand(p));
                    t.pc += 2;
                    break;
                case OPCODE_SPAWN_MANY: {
                    uint32_t const n = compact_operand(p);
                    uint32_t const after = t.pc + 2 + 2 * n;
                    for (uint32_t i = 0; i < n; ++i) push(t, after + u16_at(p + 2 + 2 * i));
                    t.pc = after;
                    break;
                }
                case OPCODE_FINISH_SUCCESS: return finish(t, pos, wide_operand(p));
                case OPCODE_MATCH_CHAR:
                    if (c != wide_operand(p)) return false;
                    return consume(t, t.pc + 4, final_step);
                case OPCODE_JUMP: t.pc -= static_cast<uint32_t>(static_cast<int32_t>(word_of(p)) >> 6); break;
                case OPCODE_SPAWN:
                    push(t, wide_operand(p));
                    t.pc += 4;
                    break;
                case OPCODE_MATCH_CLASS:
                    if (!in_class(wide_operand(p), c)) return false;
                    return consume(t, t.pc + 4, final_step);
                case OPCODE_TEST_CHAR:
                    if (c != wide_operand(p)) return false;
                    t.pc += 4;
                    break;
                case OPCODE_TEST_CLASS:
                    if (!in_class(wide_operand(p), c)) return false;
                    t.pc += 4;
                    break;
                case OPCODE_DISPATCH_TABLE:
                case OPCODE_DISPATCH_TABLE_DEFAULT:
                case OPCODE_DISPATCH_TABLE16:
                case OPCODE_DISPATCH_TABLE16_DEFAULT: {
                    uint32_t const entry = dispatch_entry_for(p, c);
                    if (entry == 0) return false;
                    if (entry & 1) return consume(t, entry >> 1, final_step);
                    t.pc = entry >> 1;
                    break;
                }
                case OPCODE_ANCHOR: {
                    uint32_t const operand = wide_operand(p);
                    uint32_t f = flags | (pos == c_.search_anchor ? 0x80 : 0);
                    if (t.start == pos) {
                        f |= 0x20;
                        if (pos == search_ && (flags_ & REGEX_RUN_REFUSE_EMPTY_AT_START)) f |= 0x40;
                    }
                    if ((f & (operand & 0x1FFF)) != operand >> 13) return false;
                    t.pc += 4;
                    break;
                }
                case OPCODE_LOOKAHEAD: {
                    int budget = quick_budget;
                    quick_answer const quick = quick_lookahead(t.pc + 4, place_at(pos), true, flags, budget);
                    if (quick == quick_answer::fails) return false;
                    if (quick == quick_answer::matches) {
                        t.pc = wide_operand(p);
                        break;
                    }
                    // Shares the store log: its stores stay visible when it matches.
                    size_t const before = log_.count;
                    regex_match_result<unit> inner;
                    if (!lookahead(t.pc + 4, t.capture_link, pos, log_, &inner)) {
                        log_.count = before;
                        return false;
                    }
                    t.capture_link = inner.capture_link;
                    t.pc = wide_operand(p);
                    break;
                }
                case OPCODE_NEGATIVE_LOOKAHEAD: {
                    int budget = quick_budget;
                    quick_answer const quick = quick_lookahead(t.pc + 4, place_at(pos), true, flags, budget);
                    if (quick == quick_answer::matches) return false;
                    if (quick == quick_answer::fails) {
                        t.pc = wide_operand(p);
                        break;
                    }
                    // Stores into a log of its own, never seen afterwards.
                    RegexMatchState& nested = s_.nested();
                    regex_store_log own{nested.store_entries, nested.store_capacity, 0};
                    if (c_.register_count && own.capacity == 0) RegexMatchState::grow_store_log(own, first_store_room);
                    regex_match_result<unit> inner;
                    bool const found = lookahead(t.pc + 4, -1, pos, own, &inner);
                    nested.store_entries = own.entries;
                    nested.store_capacity = own.capacity;
                    if (found) return false;
                    t.pc = wide_operand(p);
                    break;
                }
                case OPCODE_STORE:
                    store(t, wide_operand(p), pos);
                    t.pc += 4;
                    break;
                case OPCODE_LOOKBEHIND:
                    if (!behind(wide_operand(p), pos)) return false;
                    t.pc += 4;
                    break;
                case OPCODE_NEGATIVE_LOOKBEHIND:
                    if (behind(wide_operand(p), pos)) return false;
                    t.pc += 4;
                    break;
                default: return false;  // not in a well-formed program
            }
        }
    }

    RegexMatchState& s_;
    run_context<unit> const& c_;
    regex_store_log& log_;
    int const flags_;
    regex_excluded_list const excluded_;
    uint32_t const search_;
    regex_match_result<unit>* result_ = nullptr;
    uint32_t start_pc_ = 0;
    int32_t link_ = -1;
    regex_lazy_dfa* dfa_ = nullptr;
    bool dfa_given_up_ = false;
    bool required_found_ = false;
    uint32_t required_at_ = 0;  // where the required literal stands, when found
    uint32_t dfa_rests_until_ = 0;
};

template <class Units>
bool match_program(RegexMatchState& state, uint8_t const* bytecode, CharClass const* classes, regex_store_log& log,
                   uint32_t start_pc, int32_t initial_link, int run_flags, uint32_t list_room,
                   uint32_t register_count, regex_excluded_list excluded, typename Units::unit const* search_start,
                   typename Units::unit const* range_end, typename Units::unit const* text_start,
                   typename Units::unit const* text_end, regex_match_result<typename Units::unit>* result,
                   regex_start_scan const* scan) {
    *result = {};
    bool const ordered = text_start <= search_start && search_start <= range_end && range_end <= text_end;
    if (!ordered || static_cast<uint64_t>(range_end - text_start) >= largest_range) return false;
    uint32_t const search_offset = static_cast<uint32_t>(search_start - text_start);
    uint32_t const anchor = run_flags & REGEX_RUN_NO_SEARCH_START_ANCHOR ? largest_range : search_offset;
    run_context<typename Units::unit> const context{bytecode, classes, list_room, register_count, text_start,
                                                    text_end, range_end, scan, anchor};
    machine_run<Units> run(state, context, log, run_flags, excluded, search_offset);
    return run.run(start_pc, initial_link, result);
}

}  // namespace

bool match_program_utf8(RegexMatchState& state, uint8_t const* bytecode, CharClass const* classes,
                        regex_store_log& log, uint32_t start_pc, int32_t initial_link, int run_flags,
                        uint32_t list_room, uint32_t register_count, regex_excluded_list excluded,
                        char const* search_start, char const* range_end, char const* text_start,
                        char const* text_end, regex_match_result<char>* result,
                         regex_start_scan const* scan) {
    return match_program<utf8_units>(state, bytecode, classes, log, start_pc, initial_link, run_flags, list_room,
                                     register_count, excluded, search_start, range_end, text_start, text_end,
                                     result, scan);
}

bool match_program_utf16(RegexMatchState& state, uint8_t const* bytecode, CharClass const* classes,
                         regex_store_log& log, uint32_t start_pc, int32_t initial_link, int run_flags,
                         uint32_t list_room, uint32_t register_count, regex_excluded_list excluded,
                         char16_t const* search_start, char16_t const* range_end, char16_t const* text_start,
                         char16_t const* text_end, regex_match_result<char16_t>* result,
                         regex_start_scan const* scan) {
    return match_program<utf16_units>(state, bytecode, classes, log, start_pc, initial_link, run_flags, list_room,
                                      register_count, excluded, search_start, range_end, text_start, text_end,
                                      result, scan);
}

bool match_program_utf32(RegexMatchState& state, uint8_t const* bytecode, CharClass const* classes,
                         regex_store_log& log, uint32_t start_pc, int32_t initial_link, int run_flags,
                         uint32_t list_room, uint32_t register_count, regex_excluded_list excluded,
                         char32_t const* search_start, char32_t const* range_end, char32_t const* text_start,
                         char32_t const* text_end, regex_match_result<char32_t>* result,
                         regex_start_scan const* scan) {
    return match_program<utf32_units>(state, bytecode, classes, log, start_pc, initial_link, run_flags, list_room,
                                      register_count, excluded, search_start, range_end, text_start, text_end,
                                      result, scan);
}
