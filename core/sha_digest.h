#pragma once
// sha_digest: SHA-1 or SHA-256 of bytes fed in pieces.

#include <cstdint>

enum class sha_kind { sha1, sha256 };

class sha_digest {
public:
    static constexpr unsigned sha1_size = 20;
    static constexpr unsigned sha256_size = 32;

    explicit sha_digest(sha_kind kind);
    ~sha_digest();
    sha_digest(sha_digest const&) = delete;
    sha_digest& operator=(sha_digest const&) = delete;

    void update(void const* data, unsigned long length);
    // Writes size() bytes; the digest is not to be updated afterwards.
    void finish(unsigned char* out);

    unsigned size() const { return kind == sha_kind::sha1 ? sha1_size : sha256_size; }

private:
    sha_kind kind;
    alignas(16) unsigned char state[512];
};

// The digest of one piece of bytes; `out` has room for the kind's size.
void sha_of(sha_kind kind, void const* data, unsigned long length, unsigned char* out);
