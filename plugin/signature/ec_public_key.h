#pragma once
// A DER SubjectPublicKeyInfo read into libtomcrypt's public ECC key on
// P-256. Only .cc files that include <tomcrypt.h> (with LTM_DESC) use this.

#include <tomcrypt.h>

#include <cstddef>

// The DER must not be null (an empty input needs some address). 0
// (CRYPT_OK) on success, after which the caller releases the key with
// ecc_free; otherwise a libtomcrypt error code and nothing to release.
// The algorithm must be id-ecPublicKey and the curve prime256v1, the point
// 65 bytes with the leading 4, and the point must lie on the curve.
int import_ec_public_key(unsigned char const* der, size_t length, ecc_key* key);
