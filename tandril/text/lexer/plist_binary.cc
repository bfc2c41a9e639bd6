/*
 * Turns a property-list value into bytes and back, with one recursive function for each direction.
 * Writing puts the kind first, so that reading can choose the payload by it. The reader weighs
 * counts against the bytes left and bounds the depth, and a refusal also fails the stream. Key ids
 * never reach the bytes: keys go out as text and are interned again on the way in.
 */
#include "tandril/text/lexer/plist_binary.h"

#include <algorithm>

#include "core/log.h"
#include "tandril/text/lexer/parse_plist_xml.h"

// An array holding the integer 7 and the boolean true takes 21 bytes: 4 for the kind, 4 for the
// count, 8 for the integer and 5 for the boolean. The table must be the one that issued the key
// ids.
void write_plist_value(binary_output_stream& out, plist_value const& item, plist_key_table const& table) {
    out << static_cast<int32_t>(item.kind);
    switch (item.kind) {
    case plist_kind::none: break;
    case plist_kind::array:
        out << static_cast<int32_t>(item.array.size());
        for (plist_value const& element : item.array) write_plist_value(out, element, table);
        break;
    case plist_kind::dictionary:
        out << static_cast<int32_t>(item.dictionary.size());
        for (plist_entry const& entry : item.dictionary.entries()) {
            out << table.keys.string32(entry.key);
            write_plist_value(out, entry.value, table);
        }
        break;
    case plist_kind::string: out << item.string; break;
    case plist_kind::integer: out << item.integer; break;
    case plist_kind::boolean: out << item.boolean; break;
    }
}

namespace {

bool fail(binary_input_stream& in) {
    in.fail();
    return false;
}

// A count of records of at least `smallest` bytes each, or -1 when the
// bytes left cannot hold that many.
long read_count(binary_input_stream& in, unsigned long smallest) {
    int32_t count = read_primitive<int32_t>(in);
    // Dividing the bytes left avoids a product that could overflow. With 40 bytes left and 8 to a
    // record, a count of 5 passes and 6 does not.
    if (!in.ok() || count < 0 || static_cast<unsigned long>(count) > in.remaining() / smallest) return -1;
    return count;
}

// The item must be freshly made, since entries already in its dictionary would count as repeated
// keys.
bool read_value(binary_input_stream& in, plist_value* item, plist_key_table* table, int depth) {
    if (depth > max_plist_depth) return fail(in);
    int32_t kind = read_primitive<int32_t>(in);
    if (!in.ok()) return false;
    switch (kind) {
    case static_cast<int32_t>(plist_kind::none): item->kind = plist_kind::none; return true;
    case static_cast<int32_t>(plist_kind::array): {
        item->kind = plist_kind::array;
        long count = read_count(in, sizeof(int32_t));
        if (count < 0) return fail(in);
        item->array.resize(static_cast<unsigned long>(count));
        for (plist_value& element : item->array) {
            if (!read_value(in, &element, table, depth + 1)) return false;
        }
        return true;
    }
    case static_cast<int32_t>(plist_kind::dictionary): {
        item->kind = plist_kind::dictionary;
        // The smallest entry is an empty key, which is only its length, and a value of kind none,
        // which is only its kind.
        long count = read_count(in, sizeof(uint32_t) + sizeof(int32_t));
        if (count < 0) return fail(in);
        item->dictionary.reserve(static_cast<unsigned long>(count));
        for (long i = 0; i < count; ++i) {
            substring key;
            in >> key;
            if (!in.ok()) return false;
            plist_value element;
            if (!read_value(in, &element, table, depth + 1)) return false;
            if (!item->dictionary.insert(table->keys.intern32(key), std::move(element))) return fail(in);
        }
        return true;
    }
    case static_cast<int32_t>(plist_kind::string): {
        item->kind = plist_kind::string;
        substring text;
        in >> text;
        // Copied into the arena because the value has to outlive the input's bytes.
        item->string = dupstr(text, &table->strings);
        return in.ok();
    }
    case static_cast<int32_t>(plist_kind::integer):
        item->kind = plist_kind::integer;
        item->integer = read_primitive<int32_t>(in);
        return in.ok();
    case static_cast<int32_t>(plist_kind::boolean):
        item->kind = plist_kind::boolean;
        item->boolean = read_primitive<uint8_t>(in) != 0;
        return in.ok();
    }
    log_helper() << "Unknown plist type!";
    return fail(in);
}

}  // namespace

bool read_plist_value(binary_input_stream& in, plist_value* item, plist_key_table* table) {
    return read_value(in, item, table, 0);
}
