#pragma once
// symbol_entry: one distinct symbol of the symbol index (a name in one
// syntax with one kind), the files that hold it and how many definitions
// each holds. One allocation per entry, the name stored after its fields.

#include <cstdint>
#include <vector>

#include "core/substring.h"

struct [[gnu::packed]] symbol_file_count {
    uint32_t file = 0;
    uint16_t definitions = 0;
};

// What tells entries apart; the name is a view.
struct symbol_key {
    substring name;
    uint32_t syntax_hash = 0;
    uint8_t letter = 0;
    uint8_t kind = 0;
};

// Shorter names first, then bytes, then syntax hash, letter and kind.
struct symbol_key_order {
    bool operator()(symbol_key const& a, symbol_key const& b) const;
};

struct symbol_key_hash {
    std::size_t operator()(symbol_key const& key) const;
};

struct symbol_key_equal {
    bool operator()(symbol_key const& a, symbol_key const& b) const;
};

struct symbol_entry {
    static constexpr std::size_t longest_name = 255;

    // `key.name` is 1 to 255 bytes; they are copied in.
    static symbol_entry* make(symbol_key const& key);
    static void free(symbol_entry* entry);

    substring name() const;
    symbol_key key() const { return {name(), syntax_hash, letter, kind}; }

    std::vector<symbol_file_count> files;  // one element per file, in the order added
    uint32_t definitions = 0;              // over every file
    uint32_t syntax_hash = 0;
    uint8_t kind = 0;
    uint8_t letter = 0;
    uint8_t name_length = 0;

private:
    symbol_entry() = default;
    ~symbol_entry() = default;
};
