/*
 * Holds what pattern compilations share: trees under their pattern key, interned character
 * classes, class sequences, and nodes placed in the arena. A lookup that misses gives null, while
 * a stored entry may itself hold a null tree, so a pattern known to fail differs from one not seen
 * yet.
 */
#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"

#include <new>
#include <string_view>

bool regex_tree_key::operator==(regex_tree_key const& other) const {
    return pattern == other.pattern && parse_flags == other.parse_flags && group_limit == other.group_limit &&
           occurrence == other.occurrence;
}

// Hashes the pattern bytes alone; keys that differ only in flags, group limit or occurrence
// collide here and are told apart by operator==.
size_t regex_tree_key_hash::operator()(regex_tree_key const& key) const {
    return std::hash<std::string_view>()(std::string_view(key.pattern.begin, key.pattern.length()));
}

regex_tree_entry const* RegexCompileCache::find_tree(regex_tree_key const& key) const {
    auto it = trees_.find(key);
    return it == trees_.end() ? nullptr : &it->second;
}

void RegexCompileCache::insert_tree(regex_tree_key key, regex_tree_entry entry) {
    // The stored key must not point at the caller's bytes, which may go before the cache does.
    key.pattern = dupstr(key.pattern, &arena);
    trees_.insert_or_assign(key, entry);
}

uint64_t RegexCompileCache::intern(CharClass const& c) {
    uint64_t key = class_hash(c);
    for (;;) {
        auto it = classes_.find(key);
        if (it == classes_.end()) {
            classes_.emplace(key, c);
            return key;
        }
        if (class_equal(it->second, c)) return key;
        // Probing stops at the first free key, so erasing a class would break the chain for those
        // behind it.
        ++key;
    }
}

CharClass const* RegexCompileCache::find_class(uint64_t key) const {
    auto it = classes_.find(key);
    return it == classes_.end() ? nullptr : &it->second;
}

uint64_t RegexCompileCache::add_sequence(std::vector<uint64_t> class_keys) {
    sequences_.push_back(std::move(class_keys));
    return sequences_.size() - 1;
}

std::vector<uint64_t> const* RegexCompileCache::find_sequence(uint64_t key) const {
    return key < sequences_.size() ? &sequences_[key] : nullptr;
}

regex_node* RegexCompileCache::new_node(regex_node_kind kind, regex_node* left, regex_node* right, uint64_t value) {
    auto* node = new (arena.alloc(alignof(regex_node), sizeof(regex_node))) regex_node;
    node->kind = kind;
    node->left = left;
    node->right = right;
    node->value = value;
    return node;
}
