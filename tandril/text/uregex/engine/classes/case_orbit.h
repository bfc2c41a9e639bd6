#pragma once
// Case orbits for case-insensitive patterns: all code points with the same
// simple case folding. An orbit is held whole, so walking it always ends,
// also from U+212A (Kelvin) and U+017F (long s).

#include <cstddef>
#include <cstdint>
#include <span>

// The members of cp's orbit in ascending order, cp among them; empty when cp
// has no other member.
std::span<uint32_t const> case_orbit(uint32_t cp);

// Every code point that has an orbit of two or more, ascending.
std::span<uint32_t const> cased_code_points();

// case_orbit of cased_code_points()[index], without searching for it.
std::span<uint32_t const> case_orbit_at(size_t index);
