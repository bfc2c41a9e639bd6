/*
 * Turns the runs into sorted, numbered words in two passes over the text. The first finds each
 * distinct pair of text and scope class in a hash set, counts it and writes a provisional number
 * into the sequence. The pairs are then encoded as UTF-8 into the table's arena and sorted. The
 * second pass replaces provisional numbers with sorted ones and fills the position arrays, whose
 * sizes come from the first pass's counts.
 */
#include "index/build_word_table.h"

#include <algorithm>
#include <cstring>

#include "core/basic_hash_set.h"
#include "core/utf_conversions.h"
#include "index/classify_scope.h"

namespace {

// Text and class identify a pair; number and count are left out of hash and equality, so the count
// can change while the key sits in the set.
struct word_key {
    u32substring text;
    uint32_t scope_class = 0;
    uint32_t number = 0;
    uint32_t count = 0;
};

struct word_key_traits {
    static unsigned long hash(word_key const& key) {
        // Adding one lets class 0 alter the hash too.
        return hash_value(key.text) ^ (0x9e3779b97f4a7c15ul * (key.scope_class + 1ul));
    }
    static bool equal(word_key const& a, word_key const& b) {
        return a.scope_class == b.scope_class && a.text == b.text;
    }
};

struct class_key {
    std::string atom;
    uint8_t in_comment;
    uint8_t in_string;
};

// Classes by scope record id, and the classes themselves, numbered as met.
class class_numbers {
public:
    // Caches the class by scope id, with -1 for an id not yet classified, so each id is classified
    // once. On an empty cache, id 600 grows it from 256 to 1024. A null scope counts as an empty
    // name.
    uint32_t of(ScopeName const* scope) {
        if (!scope) return number_of(classify_scope(substring()));
        uint32_t const id = scope->id;
        if (id >= by_id.size()) {
            unsigned long size = by_id.empty() ? 256 : by_id.size();
            while (size <= id) size *= 2;
            by_id.resize(size, -1);
        }
        if (by_id[id] < 0) by_id[id] = static_cast<int32_t>(number_of(classify_scope(scope->text())));
        return static_cast<uint32_t>(by_id[id]);
    }

    std::vector<class_key> keys;

private:
    // Several scope ids can share one class. A class's number is its index in `keys`, and later in
    // the table's classes, so the order must not change.
    uint32_t number_of(scope_kind const& kind) {
        for (uint32_t i = 0; i < keys.size(); ++i)
            if (keys[i].in_comment == kind.in_comment && keys[i].in_string == kind.in_string &&
                substring(keys[i].atom) == kind.atom)
                return i;
        keys.push_back({kind.atom.str(), kind.in_comment, kind.in_string});
        return static_cast<uint32_t>(keys.size() - 1);
    }

    std::vector<int32_t> by_id;
};

}  // namespace

void build_word_table(std::vector<ScopedWord> const& runs, word_table* table) {
    // Room for every run being distinct, with at least 32 slots spare: 32 runs get 64 slots, 33
    // get 128. The first test keeps the unsigned subtraction from wrapping.
    unsigned long slots = 64;
    while (slots < runs.size() || slots - runs.size() < 32) slots *= 2;
    basic_hash_set<word_key, word_key_traits> pairs;
    pairs.reserve(slots);
    class_numbers classes;
    table->sequence.reserve(runs.size());

    ScopeName const* previous_scope = nullptr;
    uint32_t previous_class = 0;
    bool have_previous = false;
    for (ScopedWord const& run : runs) {
        if (run.begin == run.end || *run.begin == U' ') {
            // White space and empty runs still take an entry, so an index in the sequence is also
            // the index of the run.
            table->sequence.push_back(-1);
            continue;
        }
        // The flag is needed because the first run may have a null scope, which would equal the
        // initial previous_scope.
        if (!have_previous || run.scope != previous_scope) {
            previous_class = classes.of(run.scope);
            previous_scope = run.scope;
            have_previous = true;
        }
        word_key key{run.text(), previous_class, 0, 0};
        unsigned long const hash = word_key_traits::hash(key);
        unsigned index;
        // On a miss, `index` is the slot where the key belongs, so nothing may be inserted before
        // insert_at uses it.
        if (pairs.find_slot(hash, key, &index)) {
            word_key& known = pairs.at(index);
            ++known.count;
            table->sequence.push_back(static_cast<int32_t>(known.number));
        } else {
            key.number = pairs.size();
            key.count = 1;
            pairs.insert_at(index, hash, key);
            table->sequence.push_back(static_cast<int32_t>(key.number));
        }
    }

    for (class_key const& key : classes.keys)
        table->classes.push_back({dupstr(substring(key.atom), &table->arena), key.in_comment, key.in_string});

    // The set is walked in its own order, not by number, so this notes which provisional number
    // each word had.
    std::vector<uint32_t> old_numbers;
    old_numbers.reserve(pairs.size());
    table->words.reserve(pairs.size());
    for (word_key const& pair : pairs) {
        bool invalid = false;
        unsigned long const length = utf8_encoded_size(pair.text);
        char* text = static_cast<char*>(table->arena.alloc(length + 1));
        utf8_encode_str(pair.text, reinterpret_cast<unsigned char*>(text), &invalid);
        text[length] = '\0';
        word_entry entry;
        entry.text = text;
        entry.length = static_cast<uint32_t>(length);
        entry.scope_class = pair.scope_class;
        entry.positions = static_cast<uint32_t*>(table->arena.alloc(alignof(uint32_t), 4ul * pair.count));
        table->words.push_back(entry);
        old_numbers.push_back(pair.number);
    }

    std::vector<uint32_t> order(table->words.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted instead of entries, so each word's old place, and through it the
    // provisional number, can still be found.
    std::sort(order.begin(), order.end(),
              [table](uint32_t a, uint32_t b) { return word_entry_less(table->words[a], table->words[b]); });
    std::vector<word_entry> sorted;
    sorted.reserve(order.size());
    std::vector<int32_t> renumbered(order.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        sorted.push_back(table->words[order[i]]);
        renumbered[old_numbers[order[i]]] = static_cast<int32_t>(i);
    }
    table->words = std::move(sorted);

    // Runs "b", " ", "a", "b" start as 0, -1, 1, 0; if "a" sorts first they become 1, -1, 0, 1,
    // and "b" gets positions 0 and 3. Positions come out ascending, and `count` doubles as the
    // fill cursor.
    for (uint32_t position = 0; position < table->sequence.size(); ++position) {
        int32_t& entry = table->sequence[position];
        if (entry < 0) continue;
        entry = renumbered[static_cast<uint32_t>(entry)];
        word_entry& word = table->words[static_cast<uint32_t>(entry)];
        word.positions[word.count++] = position;
    }
}
