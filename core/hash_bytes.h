#pragma once
// hash_bytes_64: the byte hash of the process, behind hash_value of strings
// and every table keyed by text. It is the AES-based hash when the processor
// has the AES instructions and mx3 with seed 7 otherwise, so its values
// differ between machines: they key in-memory tables only.

// Ends the process when init_hash has not run.
unsigned long hash_bytes_64(void const* p, unsigned long n);

// Marks hashing ready; called by init_core before any hashing.
void init_hash();

// True when hash_bytes_64 is the AES-based hash. Code that must hash the same
// way with an incremental hasher picks ahash_hasher or mx3_hasher by it.
bool hash_uses_aes();
