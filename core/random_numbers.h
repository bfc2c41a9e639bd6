#pragma once
// Small random numbers, for names of temporary files and the like.

// 32 bits from "/dev/urandom" through std::random_device, which throws its
// std::runtime_error when the device cannot be opened or read.
unsigned int random_seed();

// The MINSTD generator: *state = *state * 48271 mod 2147483647, returned.
// A state of 0 stays 0, so seed it with random_seed.
unsigned int minstd_next(unsigned int* state);
