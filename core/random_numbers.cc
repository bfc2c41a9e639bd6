/*
 * Seeds from the system's random device and steps a generator whose state the caller keeps.
 */
#include "core/random_numbers.h"

#include <random>

unsigned int random_seed() {
    std::random_device device("/dev/urandom");
    return device();
}

unsigned int minstd_next(unsigned int* state) {
    *state = static_cast<unsigned int>(static_cast<unsigned long>(*state) * 48271 % 2147483647);
    return *state;
}
