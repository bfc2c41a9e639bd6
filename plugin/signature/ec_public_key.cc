/*
 * Decodes the key's DER structure, checks the algorithm, the curve and the point, and only then
 * fills the caller's key. The big numbers inside the key are allocated after all checks, so an
 * early refusal leaves nothing to release.
 */
#include "plugin/signature/ec_public_key.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include <tommath.h>

namespace {

constexpr unsigned long ec_public_key_arcs[] = {1, 2, 840, 10045, 2, 1};
constexpr unsigned long prime256v1_arcs[] = {1, 2, 840, 10045, 3, 1, 7};
// Compared as text with the library's table, so the digits must be upper case and without a
// prefix.
constexpr char p256_prime[] = "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF";
// The uncompressed point: 4, then X and Y of 32 bytes each.
constexpr size_t point_bytes = 65;
// Two of these and the leading byte make the 65 of point_bytes.
constexpr size_t coordinate_bytes = 32;

template <size_t N>
bool same_arcs(unsigned long const* arcs, unsigned long count, unsigned long const (&expected)[N]) {
    // The count is tested first, so a shorter identifier is never read past its decoded arcs.
    return count == N && std::equal(arcs, arcs + N, expected);
}

// The table's entry named "ECC-256", when its prime is P-256's.
ltc_ecc_set_type const* p256_curve(int* index) {
    // The library's table ends with an entry of size 0.
    for (int i = 0; ltc_ecc_sets[i].size > 0; ++i) {
        ltc_ecc_set_type const& set = ltc_ecc_sets[i];
        if (std::strcmp(set.name, "ECC-256") != 0) continue;
        // A matching name is not enough: an entry with another size or prime is refused instead of
        // searching on.
        if (set.size != int(coordinate_bytes) || std::strcmp(set.prime, p256_prime) != 0) return nullptr;
        *index = i;
        return &set;
    }
    return nullptr;
}

// y^2 = x^3 - 3x + b (mod p), with x and y below p.
bool lies_on_curve(ltc_ecc_set_type const& curve, unsigned char const* x_bytes, unsigned char const* y_bytes) {
    // The right side is built as x^2, then x^3, then less 3x and plus b. The subtraction can go
    // below zero, so the last mp_mod brings it back into 0 to p-1 before the comparison.
    mp_int p, b, x, y, left, right, three_x;
    if (mp_init_multi(&p, &b, &x, &y, &left, &right, &three_x, nullptr) != MP_OKAY) return false;
    bool const on =
        mp_read_radix(&p, curve.prime, 16) == MP_OKAY && mp_read_radix(&b, curve.B, 16) == MP_OKAY &&
        mp_from_ubin(&x, x_bytes, coordinate_bytes) == MP_OKAY && mp_from_ubin(&y, y_bytes, coordinate_bytes) == MP_OKAY &&
        mp_cmp(&x, &p) == MP_LT && mp_cmp(&y, &p) == MP_LT && mp_sqrmod(&y, &p, &left) == MP_OKAY &&
        mp_sqrmod(&x, &p, &right) == MP_OKAY && mp_mulmod(&right, &x, &p, &right) == MP_OKAY &&
        mp_mul_d(&x, 3, &three_x) == MP_OKAY && mp_sub(&right, &three_x, &right) == MP_OKAY &&
        mp_add(&right, &b, &right) == MP_OKAY && mp_mod(&right, &p, &right) == MP_OKAY &&
        mp_cmp(&left, &right) == MP_EQ;
    // The chain above stops at its first failure, but the numbers are cleared on that path as
    // well.
    mp_clear_multi(&p, &b, &x, &y, &left, &right, &three_x, nullptr);
    return on;
}

}  // namespace

int import_ec_public_key(unsigned char const* der, size_t length, ecc_key* key) {
    // libtommath does libtomcrypt's arithmetic.
    if (!ltc_mp.name) ltc_mp = ltm_desc;
    // Sixteen is the room for arcs; decoding replaces each list's size with the number found.
    unsigned long algorithm[16], curve_arcs[16];
    unsigned char point[256];
    ltc_asn1_list identifiers[2], outer[2];
    LTC_SET_ASN1(identifiers, 0, LTC_ASN1_OBJECT_IDENTIFIER, algorithm, std::size(algorithm));
    LTC_SET_ASN1(identifiers, 1, LTC_ASN1_OBJECT_IDENTIFIER, curve_arcs, std::size(curve_arcs));
    LTC_SET_ASN1(outer, 0, LTC_ASN1_SEQUENCE, identifiers, 2);
    // Bit strings are measured in bits: the room is 8 * 256 = 2048, and an accepted point reports
    // 8 * 65 = 520.
    LTC_SET_ASN1(outer, 1, LTC_ASN1_RAW_BIT_STRING, point, 8 * sizeof point);
    if (int const error = der_decode_sequence(der, length, outer, 2); error != CRYPT_OK) return error;
    if (!same_arcs(algorithm, identifiers[0].size, ec_public_key_arcs) ||
        !same_arcs(curve_arcs, identifiers[1].size, prime256v1_arcs)) {
        return CRYPT_PK_INVALID_TYPE;
    }
    // A compressed or hybrid point would be read as wrong coordinates.
    if (outer[1].size != 8 * point_bytes || point[0] != 4) return CRYPT_PK_INVALID_TYPE;
    int index = -1;
    ltc_ecc_set_type const* curve = p256_curve(&index);
    if (!curve) return CRYPT_INVALID_KEYSIZE;

    unsigned char* x = point + 1;
    unsigned char* y = point + 1 + coordinate_bytes;
    if (!lies_on_curve(*curve, x, y)) return CRYPT_PK_INVALID_TYPE;
    if (int const error = ltc_init_multi(&key->pubkey.x, &key->pubkey.y, &key->pubkey.z, &key->k, nullptr);
        error != CRYPT_OK) {
        return error;
    }
    int error = ltc_mp.unsigned_read(key->pubkey.x, x, coordinate_bytes);
    if (error == CRYPT_OK) error = ltc_mp.unsigned_read(key->pubkey.y, y, coordinate_bytes);
    // With z = 1 the projective point equals the plain pair x, y.
    if (error == CRYPT_OK) error = ltc_mp.set_int(key->pubkey.z, 1);
    if (error != CRYPT_OK) {
        // The caller frees only after success, so a failure here must release all four numbers
        // itself.
        ltc_deinit_multi(key->pubkey.x, key->pubkey.y, key->pubkey.z, key->k, nullptr);
        return error;
    }
    key->idx = index;
    key->dp = curve;
    key->type = PK_PUBLIC;
    return CRYPT_OK;
}
