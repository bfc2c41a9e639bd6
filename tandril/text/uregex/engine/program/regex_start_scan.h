#pragma once
// What a match needs of the text where it starts, read from a program's
// code once when it is compiled or read, so that a search skips to the
// places where a match can start instead of starting threads at every
// character: the literal every match begins with, and the set of its
// first characters. Both are left empty where a match can be empty or
// begin with any character.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/classes/char_class.h"

constexpr size_t regex_prefix_limit = 32;            // characters of the literal kept
constexpr size_t regex_first_range_limit = 8;        // ranges a vector scan tests
constexpr size_t regex_required_search_limit = 400;  // instructions searched for a required literal

struct regex_start_scan {
    std::u32string prefix;    // the characters every match begins with
    std::string prefix_utf8;  // the same in UTF-8; empty when a character has no encoding
    // Without a prefix: characters every match holds somewhere, in the
    // same two forms; a text without them has no match.
    std::u32string required;
    std::string required_utf8;
    bool has_first = false;
    CharClass first;  // what a match's first character can be
    // The same set as half-open ranges over all 32-bit values, when it has
    // at most regex_first_range_limit of them; empty otherwise.
    std::vector<code_point_range> first_ranges;
    // With first_ranges and no prefix, when every match has a second
    // character: what it can be, in the same form; empty otherwise.
    std::vector<code_point_range> second_ranges;
    // Tells this plan from every other one of the process (0: none), for
    // what a search keeps of it; copies of a program share it.
    uint64_t id = 0;
};

// The scan of threads started at start_pc.
regex_start_scan plan_start_scan(std::vector<uint8_t> const& bytecode, std::vector<CharClass> const& classes,
                                 uint32_t start_pc);
