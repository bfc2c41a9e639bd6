#pragma once
// cstring_pool: one NUL-terminated copy of each distinct text, kept in an
// arena the caller owns. Equal texts give the same pointer, so holders of
// pooled strings compare them by pointer.

#include <string_view>
#include <unordered_set>

#include "core/memory_arena.h"
#include "core/substring.h"

class cstring_pool {
public:
    explicit cstring_pool(memory_arena* arena) : arena(arena) {}

    char const* intern(substring text);

private:
    memory_arena* arena;
    std::unordered_set<std::string_view> strings;
};
