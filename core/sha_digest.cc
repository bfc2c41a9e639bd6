/*
 * Runs libtomcrypt's SHA-1 or SHA-256 on a state held as raw bytes inside the object, with the
 * kind picking the algorithm at each step: the constructor starts the state, update feeds it,
 * finish closes it.
 */
#include "core/sha_digest.h"

#include <tomcrypt.h>

static_assert(sizeof(hash_state) <= 512, "the digest's state must fit its storage");

namespace {
// Views the digest's byte array as the library's union, whose size the assertion above checks.
hash_state* as_state(unsigned char* bytes) { return reinterpret_cast<hash_state*>(bytes); }
}  // namespace

sha_digest::sha_digest(sha_kind k) : kind(k) {
    if (kind == sha_kind::sha1) sha1_init(as_state(state));
    else sha256_init(as_state(state));
}

sha_digest::~sha_digest() = default;

void sha_digest::update(void const* data, unsigned long length) {
    auto const* bytes = static_cast<unsigned char const*>(data);
    if (kind == sha_kind::sha1) sha1_process(as_state(state), bytes, length);
    else sha256_process(as_state(state), bytes, length);
}

void sha_digest::finish(unsigned char* out) {
    if (kind == sha_kind::sha1) sha1_done(as_state(state), out);
    else sha256_done(as_state(state), out);
}

void sha_of(sha_kind kind, void const* data, unsigned long length, unsigned char* out) {
    sha_digest digest(kind);
    digest.update(data, length);
    digest.finish(out);
}
