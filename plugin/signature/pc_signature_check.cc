/*
 * Hashes the data, imports the key and verifies the signature against the digest. Each step that
 * fails ends the check with false.
 */
#include "plugin/signature/pc_signature_check.h"

#include <tomcrypt.h>

#include "plugin/signature/ec_public_key.h"

namespace {

// libtomcrypt refuses null pointers even for empty inputs.
unsigned char const* bytes(std::string_view text) {
    // One static byte gives empty inputs a valid address; the length passed beside it stays 0.
    static unsigned char const nothing = 0;
    return text.empty() ? &nothing : reinterpret_cast<unsigned char const*>(text.data());
}

// The SHA-256 entry of libtomcrypt's table, registered once; libtommath
// does its arithmetic.
int sha256_index() {
    // The static's initializer runs once even when threads race, and a failed registration is
    // remembered as -1.
    static int const index = [] {
        if (register_hash(&sha256_desc) == -1) return -1;
        return find_hash("sha256");
    }();
    return index;
}

}  // namespace

bool check_pc_signature(std::string_view data, std::string_view signature, std::string_view public_key) {
    int const hash = sha256_index();
    if (hash < 0) return false;
    unsigned char digest[32];
    unsigned long digest_length = sizeof digest;
    if (hash_memory(hash, bytes(data), data.size(), digest, &digest_length) != CRYPT_OK) return false;
    ecc_key key;
    if (import_ec_public_key(bytes(public_key), public_key.size(), &key) != CRYPT_OK) return false;
    int status = 0;
    int const error = ecc_verify_hash(bytes(signature), signature.size(), digest, digest_length, &status, &key);
    ecc_free(&key);
    // Two conditions are needed: a well-formed signature that does not match returns CRYPT_OK with
    // status 0.
    return error == CRYPT_OK && status == 1;
}
