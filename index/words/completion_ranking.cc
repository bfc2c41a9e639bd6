// Ranks the completions of one query: a context model that scores the
// token that followed the last few tokens wherever they occurred before in
// the chosen files, blended with a local model of the current buffer's own
// words by frequency, recency and rarity in the project.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "index/words/word_index.h"

namespace {

// Judged by the first byte alone: letters, digits, "_" and bytes from 128 up begin a word, so
// "a+b" passes and "+a" does not.
bool is_word_text(substring text) {
    if (text.empty()) return false;
    auto const c = static_cast<unsigned char>(text.begin[0]);
    if (c == ' ' || c == '\n') return false;
    bool const punctuation = c >= 33 && c <= 127 && !std::isalnum(c) && c != '_';
    return !punctuation;
}

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The first bytes equal, the rest of the prefix found in order, without case.
bool matches_prefix(substring prefix, substring text) {
    if (prefix.empty()) return true;
    if (text.empty() || lower(prefix.begin[0]) != lower(text.begin[0])) return false;
    // Taking the earliest match for each byte is enough to find them in order: "wtb" matches
    // "word_table", "wbt" does not.
    std::size_t at = 1;
    for (std::size_t i = 1; i < prefix.length(); ++i) {
        while (at < text.length() && lower(text.begin[at]) != lower(prefix.begin[i])) ++at;
        if (at == text.length()) return false;
        ++at;
    }
    return true;
}

bool only_a_number(substring text) {
    bool digit = false;
    for (char const* at = text.begin; at != text.end; ++at) {
        char const c = *at;
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '-' && c != '.') {
            return false;
        }
    }
    // A lone "-" or "." is no number, while "1.2-3" counts as one.
    return digit;
}

bool same_class(word_scope_class const& a, word_scope_class const& b) {
    return a.atom == b.atom && a.in_comment == b.in_comment && a.in_string == b.in_string;
}

// Class numbers differ from table to table, so a scope is looked up by its contents; -1 when the
// table has no such class.
int32_t find_class(word_table const& table, word_scope_class const& scope) {
    for (std::size_t i = 0; i < table.classes.size(); ++i)
        if (same_class(table.classes[i], scope)) return static_cast<int32_t>(i);
    return -1;
}

// What is gathered for one word id: the total and the suffix from the context model, local from
// the current buffer's words.
struct accumulator {
    double total = 0;
    double suffix_score = 0;
    double best = 0;
    // The last table that scored the id. 0 can stand for none, as table 0 skips the repeat test.
    uint32_t last_table = 0;
    // Padded with zeros, and without a terminator when all 4 bytes are used, hence suffix_length.
    char suffix[4] = {0, 0, 0, 0};
    double local = 0;
};

std::size_t suffix_length(char const (&suffix)[4]) {
    return static_cast<std::size_t>(std::find(suffix, suffix + 4, 0) - suffix);
}

// The punctuation that follows the candidate at c, at most 4 bytes.
std::string read_suffix(word_table const& table, std::size_t c, uint32_t flags) {
    std::string suffix;
    // With all flags set, the tokens "(", ")", a gap and "{" after the candidate give "()", as
    // spaces at the end are cut. A closing bracket is taken only straight after its opening one,
    // and the first token that does not fit ends the suffix.
    for (std::size_t at = c + 1; suffix.size() < 4 && at < table.sequence.size(); ++at) {
        int32_t const token = table.sequence[at];
        if (token < 0) {
            if (!(flags & trailing_spaces)) break;
            suffix += ' ';
            continue;
        }
        if (!(flags & trailing_symbols)) break;
        word_entry const& word = table.words[static_cast<std::size_t>(token)];
        substring const text(word.text, word.text + word.length);
        if (text.length() == 1) {
            char const ch = text.begin[0];
            if (ch == ' ' || ch == '.' || ch == '_') {
                suffix += ch;
            } else if ((ch == '(' || ch == '[') && (flags & trailing_open_bracket) &&
                       suffix.find(ch) == std::string::npos) {
                suffix += ch;
            } else if ((ch == ')' && !suffix.empty() && suffix.back() == '(') ||
                       (ch == ']' && !suffix.empty() && suffix.back() == '[')) {
                suffix += ch;
            } else {
                break;
            }
        } else if (text.length() == 2 && (text == "::" || text == "->" || text == "()" || text == "[]") &&
                   suffix.size() + 2 <= 4) {
            suffix += text.str();
        } else {
            break;
        }
    }
    while (!suffix.empty() && suffix.back() == ' ') suffix.pop_back();
    return suffix;
}

// A contribution whose divisor is zero is 0, so no score is NaN.
double ratio(double a, double b) { return b == 0 ? 0 : a / b; }

}  // namespace

// Each place where the context's last non-gap token occurs in a chosen file votes for the token
// that follows the context there, weighted by how much of the context matches. The current
// buffer's words are then scored by count, nearness to the query position and rarity. Last, the
// two scores are blended per word id, filtered and sorted, best first. files and the loaded tables
// are read by the same index, so they have to line up.
std::vector<ranked_completion> word_index::rank_completions(std::vector<chosen_file> const& files,
                                                            memory_arena* out_arena, completion_query const& query) {
    std::lock_guard<std::mutex> held(query_guard);
    std::vector<word_table const*> const tables = load_tables(files, query.current);
    std::size_t const ids = word_list.size();

    // Global counts.
    std::vector<uint64_t> global(ids, 0);
    double F = 0, J = 0;
    for (word_table const* table : tables)
        for (word_entry const& word : table->words) {
            uint32_t const id = id_of(word.text);
            // J counts distinct words and F all occurrences, whatever table or scope they are in.
            if (global[id] == 0) ++J;
            global[id] += word.count;
            F += word.count;
        }

    std::vector<accumulator> acc(ids);
    double SG = 0, MT = 0;
    std::vector<completion_context_token> const& context = query.context;
    std::size_t const n = context.size();
    // The anchor is the last context token that does not begin with a space: for "foo", "." and "
    // " it is 1. With gaps alone it stays the last token and no table matches.
    std::size_t e = n ? n - 1 : 0;
    for (std::size_t l = n; l-- > 0;)
        if (!context[l].text.begins_with(" ")) {
            e = l;
            break;
        }
    if (n) {
        std::vector<double> W(n);
        for (std::size_t l = 0; l < n; ++l) {
            substring const text = context[l].text;
            double g = 0;
            if (text == " ") {
                // A single space is rated like a very common word, at half of all occurrences.
                g = static_cast<double>(static_cast<uint64_t>(F) / 2);
            } else {
                auto const found = interned.find(std::string_view(text.begin, text.length()));
                if (found != interned.end()) g = static_cast<double>(global[id_of(found->second)]);
            }
            double const L = static_cast<double>(text.length());
            // Long, rare and recent tokens weigh more. Length 16, J 99, g 10 and l 0 give 1.05 *
            // 1.4 * 0.95, about 1.4.
            W[l] = (0.95 + 0.05 * std::pow(L, 0.25)) * (0.8 + 0.2 * std::sqrt(J / (g + 1))) *
                   (0.95 + 0.05 * static_cast<double>(l) / static_cast<double>(n));
        }
        // What the table's sequence would hold for each context token: a word's index, -1 for a
        // gap, or -2 where the table lacks the word or its scope. -2 equals no sequence entry, so
        // such a token never adds weight.
        std::vector<int64_t> m(n);
        for (uint32_t t = 0; t < tables.size(); ++t) {
            word_table const& table = *tables[t];
            // From 0 for the nearest files to 5/6 from distance 5 on, which scales the matched
            // weight below by 1 down to about 0.58.
            double const D = std::min<uint32_t>(files[t].distance, 5) / 6.0;
            for (std::size_t l = 0; l < n; ++l) {
                int32_t const scope = find_class(table, context[l].scope);
                if (scope < 0) {
                    m[l] = -2;
                } else if (context[l].text.begins_with(" ")) {
                    m[l] = -1;
                } else {
                    std::string const text = context[l].text.str();
                    word_entry const* word = table.find(text.c_str(), static_cast<uint32_t>(scope));
                    m[l] = word ? word - table.words.data() : -2;
                }
            }
            if (m[e] < 0) continue;
            word_entry const& anchor = table.words[static_cast<std::size_t>(m[e])];
            for (uint32_t k = 0; k < anchor.count; ++k) {
                int64_t const B = anchor.positions[k];
                // Lays the context over the table with the anchor at B. With 3 context tokens, e =
                // 1 and B = 10, the context starts at 9 and the candidate stands at 12.
                int64_t const s = B - static_cast<int64_t>(e);
                int64_t const c = s + static_cast<int64_t>(n);
                if (c < 0 || c >= static_cast<int64_t>(table.sequence.size())) continue;
                double sum = 0;
                // Skips context tokens that would fall before the table's start. The upper end
                // needs no test, as s + l stays below c.
                for (int64_t l = std::max<int64_t>(0, -s); l < static_cast<int64_t>(n); ++l)
                    if (m[l] == table.sequence[s + l]) sum += W[l];
                int32_t const token = table.sequence[c];
                // A gap after the context is booked under id 0.
                uint32_t const candidate = token < 0 ? 0 : id_of(table.words[static_cast<std::size_t>(token)].text);
                std::string const S = read_suffix(table, static_cast<std::size_t>(c), query.trailing_flags);
                // The 8th power favours full matches strongly: half the matched weight leaves
                // 1/256 of the score.
                double const E = std::pow(sum * (0.5 + 0.5 * (1 - D)), 8);
                accumulator& a = acc[candidate];
                double G = E;
                // In table 0 each occurrence adds its score. In a later table only a candidate's
                // first occurrence does; a repeat goes on with G at 0 and can change no more than
                // the suffix.
                if (t != 0 && a.last_table == t) {
                    if (E < a.best) continue;
                    a.best = E;
                    G = 0;
                }
                a.last_table = t;
                if (!S.empty()) {
                    std::size_t const held_length = suffix_length(a.suffix);
                    if (S.size() == held_length && std::memcmp(S.data(), a.suffix, held_length) == 0) {
                        a.suffix_score += G;
                    } else {
                        std::size_t I = 0;
                        while (I < S.size() && I < 4 && S[I] == a.suffix[I]) ++I;
                        if (E > a.total) {
                            if (I == 0) {
                                std::memset(a.suffix, 0, 4);
                                std::memcpy(a.suffix, S.data(), S.size());
                                a.suffix_score = E;
                            } else {
                                std::memset(a.suffix + I, 0, 4 - I);
                                a.suffix_score += G;
                            }
                        } else if (I > 0 && S.size() == I) {
                            std::memset(a.suffix, 0, 4);
                            std::memcpy(a.suffix, S.data(), S.size());
                            a.suffix_score += G;
                        } else if (I > 0) {
                            a.suffix_score += G;
                        }
                    }
                }
                a.total += G;
                SG += G;
                MT = std::max(MT, a.total);
            }
        }
    }

    // The completion point's scope.
    word_table const& current = *query.current;
    // h is the anchor's own scope in the current buffer, o the same atom outside comments and
    // strings. Within a comment, words of both the comment and the code may thus be offered. A
    // scope the buffer lacks falls back to class 0 for h, and to h for o.
    int32_t h = 0, o = 0;
    if (n) {
        h = std::max(0, find_class(current, context[e].scope));
        word_scope_class plain = context[e].scope;
        plain.in_comment = plain.in_string = 0;
        int32_t const found = find_class(current, plain);
        o = found < 0 ? h : found;
    }

    // Local scores.
    std::vector<double> prior(current.words.size());
    double PS = 0, T = 0;
    for (std::size_t w = 0; w < current.words.size(); ++w) {
        prior[w] = current.words[w].count;
        PS += prior[w];
    }
    T = PS;
    int64_t const p = query.position;
    int64_t const length = static_cast<int64_t>(current.sequence.size());
    // Up to 100 tokens before the position add to their words' counts: 36 for the nearest, falling
    // with the square of the distance to 0.0036 for the furthest.
    for (int64_t q = std::max<int64_t>(0, p - 100); q < p && q < length; ++q) {
        int32_t const token = current.sequence[q];
        if (token < 0) continue;
        double const weight = 36 * std::pow((101.0 - static_cast<double>(p - q)) / 100, 2);
        prior[static_cast<std::size_t>(token)] += weight;
        PS += weight;
    }
    // The same for what follows, from 28 at p down to 0.0028. This starts at p itself, so the
    // position has to be 0 or more.
    for (int64_t q = p; q < p + 100 && q < length; ++q) {
        int32_t const token = current.sequence[q];
        if (token < 0) continue;
        double const weight = 28 * std::pow((100.0 - static_cast<double>(q - p)) / 100, 2);
        prior[static_cast<std::size_t>(token)] += weight;
        PS += weight;
    }
    double LS = 0;
    for (std::size_t w = 0; w < current.words.size();) {
        std::size_t run_end = w;
        double cnt = 0, pr = 0;
        bool in_scope = false;
        while (run_end < current.words.size() && current.words[run_end].text == current.words[w].text) {
            cnt += current.words[run_end].count;
            pr += prior[run_end];
            uint32_t const scope = current.words[run_end].scope_class;
            in_scope |= scope == static_cast<uint32_t>(h) || scope == static_cast<uint32_t>(o);
            ++run_end;
        }
        substring const text(current.words[w].text, current.words[w].text + current.words[w].length);
        if (cnt > 0 && in_scope && (query.likely_only || is_word_text(text))) {
            uint32_t const id = id_of(current.words[w].text);
            // The nearness share times the count share, divided by how common the word is in the
            // chosen files. Adding 2 per word keeps the divisor above 0 for a word they lack.
            // Shares of 0.1 and 0.1 with a global count of 8, F 800 and J 100 give 0.01 / 0.01 =
            // 1.
            double const C = ratio(ratio(pr, PS) * ratio(cnt, T),
                                   (static_cast<double>(global[id]) + 2) / (F + 2 * J));
            acc[id].local += C;
            LS += C;
        }
        w = run_end;
    }

    // Candidates.
    struct candidate {
        substring text;
        std::string suffix;
        double score;
    };
    std::vector<candidate> candidates;
    // How far to trust the context model: the root undoes the 8th power. One candidate with all
    // the votes gives 1, one with 1/256 of them 0.5, and no votes at all give 0, which leaves the
    // local model alone.
    double const r = ratio(std::pow(MT, 0.125), std::pow(SG, 0.125));
    for (std::size_t id = 0; id < ids; ++id) {
        accumulator const& a = acc[id];
        if (a.total == 0 && a.local == 0) continue;
        substring const text(word_list[id], word_list[id] + std::strlen(word_list[id]));
        std::string suffix;
        // The suffix is offered only when over 0.8 of the candidate's score backs it: 9 of 10
        // keeps "(", 7 of 10 drops it.
        if (a.total > 0 && a.suffix_score / a.total > 0.8) suffix.assign(a.suffix, suffix_length(a.suffix));
        if (!query.likely_only && !is_word_text(text)) continue;
        // Both parts are shares of their sums, so they can be mixed: with r 0.5, a local share of
        // 0.2 and a context share of 0.4 give 0.3.
        double const score = ratio(a.local, LS) * (1 - r) + r * ratio(a.total, SG);
        candidates.push_back({text, std::move(suffix), score});
    }
    // Scores are not rescaled after this, so the thresholds below still measure a share among all
    // candidates.
    if (query.likely_only)
        std::erase_if(candidates, [&](candidate const& c) { return !matches_prefix(query.prefix, c.text); });
    std::sort(candidates.begin(), candidates.end(), [](candidate const& a, candidate const& b) {
        // Equal scores are settled by the text, as std::sort does not keep the order of equals.
        if (a.score != b.score) return a.score > b.score;
        if (int const c = a.text.length_first_compare(b.text)) return c < 0;
        return false;
    });
    // Drops the whole list when the best candidate is not convincing. A longer prefix lowers the
    // bar: with 2 bytes typed, a best score of 0.01 gives 0.03 and fails if the second has 0.006,
    // while 0.02 gives 0.06 and passes. A single candidate is not tested.
    if (query.likely_only && candidates.size() >= 2) {
        candidate const& first = candidates[0];
        double const prefix_weight = static_cast<double>(query.prefix.length() + 1);
        if (!is_word_text(first.text) ||
            (first.score * prefix_weight < 0.05 && first.score < 2 * candidates[1].score) ||
            only_a_number(first.text))
            candidates.clear();
    }
    std::vector<ranked_completion> ranked;
    for (candidate const& c : candidates) {
        // Under likely_only, punctuation stays in up to here, so that it can come first and empty
        // the list above. The length limit does not count the suffix.
        if (!is_word_text(c.text) || c.text.length() > 255) continue;
        std::string const completion = c.text.str() + c.suffix;
        // The text is placed in out_arena because completion ends with this turn of the loop; the
        // arena has to outlive the result.
        ranked.push_back({dupstr(substring(completion), out_arena), static_cast<float>(c.score)});
    }
    return ranked;
}
