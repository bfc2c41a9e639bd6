#pragma once
// The text listing of a program, for debugging and golden tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One line's text for the instruction at bytes (without offset and bytes).
std::string describe_instruction(uint8_t const* bytes);
// Every instruction, SPAWN_MANY slot and dispatch table, one per line.
std::string dump(std::vector<uint8_t> const& bytecode);
