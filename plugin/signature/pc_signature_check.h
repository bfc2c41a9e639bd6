#pragma once
// Whether a signature over some data is genuine for a public key: ECDSA
// over NIST P-256 of the data's SHA-256 digest, the signature a DER
// SEQUENCE of r and s, the key a DER SubjectPublicKeyInfo of an
// id-ecPublicKey on prime256v1 with an uncompressed point. The caller
// supplies the key with every call; nothing is kept but the hash
// registration.

#include <string_view>

// True only when the signature verifies; every failure (malformed DER, an
// other algorithm or curve, a point not of 65 bytes starting with 4 or not
// on the curve, a bad signature) is false.
bool check_pc_signature(std::string_view data, std::string_view signature, std::string_view public_key);
