/*
 * Hashes bytes with one of two algorithms, chosen on each call by the processor's AES support,
 * once init_hash has run.
 */
#include "core/hash_bytes.h"

#include <cstdlib>

#include "core/ahash.h"
#include "core/cpu_features.h"
#include "core/mx3.h"

namespace {

bool hash_ready = false;

}  // namespace

unsigned long hash_bytes_64(void const* p, unsigned long n) {
    if (!hash_ready) std::abort();
    return cpu_has_aes() ? ahash_hash_bytes(p, n) : mx3_hash_bytes(p, n, 7);
}

void init_hash() { hash_ready = true; }

bool hash_uses_aes() { return cpu_has_aes(); }
