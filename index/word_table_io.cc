/*
 * Writes a word table as a compact run of varints and bytes, and reads it back while checking
 * counts, ranges and order. The positions are the one record of where words stand, so the reader
 * rebuilds the sequence from them after all words are in. Counts and lengths are held against the
 * bytes left before memory is taken for them, and a failed check goes through refuse, which
 * empties the table.
 */
#include "index/word_table_io.h"

#include <atomic>
#include <cstring>

#include "core/log.h"
#include "core/prefix_varint_stream.h"

void write_word_table(binary_output_stream& out, word_table const& table) {
    write_prefix_varint(out, static_cast<uint32_t>(table.classes.size()));
    for (word_scope_class const& c : table.classes) {
        write_prefix_varint(out, static_cast<uint32_t>(c.atom.length()));
        write(out, c.atom.begin, c.atom.length());
        out << static_cast<unsigned char>((c.in_comment ? 1 : 0) | (c.in_string ? 2 : 0));
    }
    write_prefix_varint(out, static_cast<uint32_t>(table.words.size()));
    for (word_entry const& w : table.words) {
        write_prefix_varint(out, w.length);
        write(out, w.text, w.length);
        write_prefix_varint(out, w.scope_class);
        write_prefix_varint(out, w.count);
        int64_t previous = -1;
        for (uint32_t k = 0; k < w.count; ++k) {
            // Positions 3, 4 and 9 are written as 3, 0 and 4; starting from -1 lets the first
            // follow the same rule. They must ascend strictly, or the difference would wrap.
            write_prefix_varint(out, static_cast<uint32_t>(w.positions[k] - previous - 1));
            previous = w.positions[k];
        }
    }
    // Gaps after the last word are in no position list, so the length has to be stored.
    write_prefix_varint(out, static_cast<uint32_t>(table.sequence.size()));
}

namespace {

std::atomic<bool> damage_logged{false};

bool refuse(word_table* table) {
    table->clear();
    // exchange lets one caller see false, even when several threads read damaged tables at once.
    if (!damage_logged.exchange(true))
        CORVANE_LOG_HERE << "index: a stored word table is damaged and is read as empty";
    return false;
}

}  // namespace

bool read_word_table(binary_input_stream& in, word_table* table) {
    // Each class takes at least a length and a flags byte.
    uint32_t const class_count = read_prefix_varint(in);
    // Checked before reserve, so a damaged count cannot ask for more than the input could fill.
    if (class_count > in.remaining() / 2) return refuse(table);
    table->classes.reserve(class_count);
    for (uint32_t i = 0; i < class_count; ++i) {
        uint32_t const length = read_prefix_varint(in);
        if (length > in.remaining()) return refuse(table);
        word_scope_class c;
        c.atom = dupstr(substring(in.cur, in.cur + length), &table->arena);
        in.cur += length;
        unsigned char const flags = read_primitive<unsigned char>(in);
        c.in_comment = flags & 1;
        c.in_string = (flags >> 1) & 1;
        table->classes.push_back(c);
    }

    // Each word takes at least a length, a class and a count.
    uint32_t const word_count = read_prefix_varint(in);
    if (word_count > in.remaining() / 3) return refuse(table);
    table->words.reserve(word_count);
    uint64_t end_of_positions = 0;
    for (uint32_t i = 0; i < word_count; ++i) {
        uint32_t const length = read_prefix_varint(in);
        if (length > in.remaining()) return refuse(table);
        word_entry w;
        char* text = static_cast<char*>(table->arena.alloc(length + 1ul));
        std::memcpy(text, in.cur, length);
        text[length] = '\0';
        in.cur += length;
        w.text = text;
        w.length = length;
        w.scope_class = read_prefix_varint(in);
        if (w.scope_class >= class_count) return refuse(table);
        uint32_t const count = read_prefix_varint(in);
        // Each position takes at least a byte.
        if (count > in.remaining()) return refuse(table);
        w.positions = static_cast<uint32_t*>(table->arena.alloc(alignof(uint32_t), 4ul * count));
        int64_t previous = -1;
        for (uint32_t k = 0; k < count; ++k) {
            // Summed in 64 bits, so a huge distance runs past the limit instead of wrapping to a
            // small position.
            int64_t const position = previous + read_prefix_varint(in) + 1;
            if (position >= word_table_max_tokens) return refuse(table);
            w.positions[k] = static_cast<uint32_t>(position);
            previous = position;
        }
        w.count = count;
        // Equal entries are refused as well as unsorted ones, since find searches by this order.
        if (!table->words.empty() && !word_entry_less(table->words.back(), w)) return refuse(table);
        // One past the highest position of any word; the token count must reach it, or the writes
        // into sequence below would leave the vector.
        if (previous + 1 > static_cast<int64_t>(end_of_positions)) end_of_positions = static_cast<uint64_t>(previous + 1);
        table->words.push_back(w);
    }

    uint32_t const tokens = read_prefix_varint(in);
    if (tokens > word_table_max_tokens || end_of_positions > tokens) return refuse(table);
    table->sequence.assign(tokens, -1);
    for (uint32_t k = 0; k < table->words.size(); ++k) {
        word_entry const& w = table->words[k];
        for (uint32_t p = 0; p < w.count; ++p) {
            // Two words at one position is damage too.
            if (table->sequence[w.positions[p]] != -1) return refuse(table);
            table->sequence[w.positions[p]] = static_cast<int32_t>(k);
        }
    }
    return true;
}
