/*
 * Checks the streaming SHA-1 and SHA-256 digests against hashlib. Python hashes each input once
 * for both kinds; the test then feeds it to a fresh digest object for each kind and piece size and
 * compares the two hex strings as one line.
 */
#include "core/sha_digest.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/hex_text.h"
#include "tests/support/oracle.h"

namespace {

std::string digest_hex(sha_kind kind, std::string const& bytes, unsigned long piece) {
    sha_digest digest(kind);
    // An empty input skips the loop, so finish runs with no update before it.
    for (unsigned long at = 0; at < bytes.size(); at += piece)
        digest.update(bytes.data() + at, std::min<unsigned long>(piece, bytes.size() - at));
    unsigned char out[32];
    digest.finish(out);
    return test_support::hex_text(out, digest.size());
}

// Python's hashlib is the oracle; inputs around the 64-byte block size and
// fed in pieces of every awkward size.
TEST(sha_digest, equals_hashlib_in_any_pieces) {
    std::mt19937 rng(7);
    // Padding adds at least 9 bytes: 55 bytes still fit one 64-byte block, 56 need a second.
    std::vector<std::string> inputs = {"", "abc", std::string(55, 'a'), std::string(56, 'a'), std::string(64, 'b')};
    for (size_t n : {63u, 65u, 127u, 1000u, 100000u}) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        inputs.push_back(s);
    }
    for (std::string const& input : inputs) {
        std::string expected = test_support::run_python(
            "import sys, hashlib; d = sys.stdin.buffer.read(); print(hashlib.sha1(d).hexdigest(), "
            "hashlib.sha256(d).hexdigest())",
            input);
        for (unsigned long piece : {1ul, 7ul, 64ul, 100001ul}) {
            EXPECT_EQ(digest_hex(sha_kind::sha1, input, piece) + " " + digest_hex(sha_kind::sha256, input, piece) +
                          "\n",
                      expected)
                << input.size() << " bytes in pieces of " << piece;
        }
    }
}

}  // namespace
