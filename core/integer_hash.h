#pragma once
// hash_integer: the hash of integer and pointer keys in the in-memory hash
// tables. A wide multiply folded onto itself, then one shift, mixes every
// key bit into both ends of the result, where the tables take their probe
// position (low bits) and control tag (top bits), at about half mx3_mix's
// latency; a lookup's memory access waits for it. Values may change between
// versions: they key in-memory tables only.

inline unsigned long hash_integer(unsigned long x) {
    // Without the offset, key 0 would hash to 0.
    unsigned __int128 const m = static_cast<unsigned __int128>(x ^ 0x9e3779b97f4a7c15ul) * 0xbea225f9eb34556dul;
    unsigned long const h = static_cast<unsigned long>(m >> 64) ^ static_cast<unsigned long>(m);
    // The fold alone leaves the low bits of keys that differ only high up
    // clustered.
    return h ^ h >> 29;
}
