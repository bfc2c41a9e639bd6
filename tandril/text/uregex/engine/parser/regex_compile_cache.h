#pragma once
// RegexCompileCache: what many compilations share. The arena holds syntax
// trees and the pattern bytes of the tree keys; the class table interns the
// classes the trees name by key. Everything lives until the cache goes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "tandril/text/uregex/engine/classes/char_class.h"
#include "tandril/text/uregex/engine/parser/regex_node.h"

struct regex_tree_key {
    substring pattern;  // bytes in the cache's arena once inserted
    int32_t parse_flags = 0;
    int32_t group_limit = -1;
    uint32_t occurrence = 0;  // numbers equal triples within one list compile
    bool operator==(regex_tree_key const& other) const;
};

struct regex_tree_key_hash {
    size_t operator()(regex_tree_key const& key) const;
};

struct regex_tree_entry {
    regex_node* tree = nullptr;  // null when the pattern failed
    uint32_t group_count = 0;
};

class RegexCompileCache {
public:
    RegexCompileCache() : arena(4096) {}
    RegexCompileCache(RegexCompileCache const&) = delete;
    RegexCompileCache& operator=(RegexCompileCache const&) = delete;

    memory_arena arena;

    regex_tree_entry const* find_tree(regex_tree_key const& key) const;
    // Copies the key's pattern bytes into the arena.
    void insert_tree(regex_tree_key key, regex_tree_entry entry);

    // The key of an equal class already held, else of the class now added.
    // Keys start at the class's hash; a different class with the same hash
    // takes the next free key.
    uint64_t intern(CharClass const& c);
    // Null for an unknown key.
    CharClass const* find_class(uint64_t key) const;

    // Sequences of class keys, each under a key of its own.
    uint64_t add_sequence(std::vector<uint64_t> class_keys);
    // Null for an unknown key.
    std::vector<uint64_t> const* find_sequence(uint64_t key) const;

    regex_node* new_node(regex_node_kind kind, regex_node* left = nullptr, regex_node* right = nullptr,
                         uint64_t value = 0);

private:
    std::unordered_map<regex_tree_key, regex_tree_entry, regex_tree_key_hash> trees_;
    std::unordered_map<uint64_t, CharClass> classes_;
    std::vector<std::vector<uint64_t>> sequences_;
};
