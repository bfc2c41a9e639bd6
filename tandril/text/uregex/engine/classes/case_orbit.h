#pragma once
// Case orbits for case-insensitive patterns: all code points with the same
// simple case folding. An orbit is held whole, so walking it always ends,
// also from U+212A (Kelvin) and U+017F (long s).

#include <cstdint>
#include <span>
#include <vector>

// The members of cp's orbit in ascending order, cp among them; empty when cp
// has no other member.
std::span<uint32_t const> case_orbit(uint32_t cp);

// Every code point that has an orbit of two or more, ascending.
std::span<uint32_t const> cased_code_points();

// The members outside [lo, hi) of the orbits of the code points inside it:
// what a case-blind range adds to the range itself.
std::vector<uint32_t> orbit_members_outside(uint32_t lo, uint32_t hi);
