// Arbitrary bytes as the public key (with a genuine signature) or as the
// signature (with the genuine key): the check ends without a fault, the
// genuine pair still verifies, and no key verifies the genuine signature
// unless it carries the genuine point.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plugin/signature/pc_signature_check.h"

namespace {

// Made by the openssl program: a P-256 key and its signature of `data`.
std::string_view const data = "fuzzed package";
std::string_view const genuine_key(
    "\x30\x59\x30\x13\x06\x07\x2a\x86\x48\xce\x3d\x02\x01\x06\x08\x2a"
    "\x86\x48\xce\x3d\x03\x01\x07\x03\x42\x00\x04\xc6\x2c\xc3\x24\xe0"
    "\x0f\x3a\x5b\x43\xcc\x31\xf4\x19\xfe\xb2\x84\x38\x5f\x52\xc2\x09"
    "\x71\x90\xaf\x84\x2b\xe3\x85\x36\x86\x50\x4e\x86\x59\x6d\x7d\x97"
    "\xe4\x06\x62\x8d\x6a\x7f\xc6\xde\x84\xc4\xb0\x68\x2f\xa9\x92\x53"
    "\x5b\x50\x84\x61\xe0\x8f\xa0\xe3\x30\x2b\x6e",
    91);
std::string_view const genuine_signature(
    "\x30\x44\x02\x20\x24\x41\xb7\x68\x6b\x30\x96\x1b\x5e\x8a\x5f\x08"
    "\xf1\x73\x92\x28\x86\x01\x26\x00\x4e\xcc\x1b\x49\xc4\x42\x54\x01"
    "\x78\x9c\x52\xa9\x02\x20\x55\x93\x32\x77\x8a\x53\x00\x62\xaf\x09"
    "\xe2\x3e\x2d\x63\x1f\x80\x07\x87\x30\xb9\xe8\x10\x79\x7e\x65\x15"
    "\x3b\xa5\x04\x10\x5d\x8b",
    70);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* bytes, size_t size) {
    if (size == 0) return 0;
    std::string_view const input(reinterpret_cast<char const*>(bytes) + 1, size - 1);
    if (bytes[0] & 1) {
        bool const verified = check_pc_signature(data, genuine_signature, input);
        // Bytes after the key's SEQUENCE are not read, so the point may sit
        // anywhere before them.
        if (verified && input.find(genuine_key.substr(26)) == std::string_view::npos) __builtin_trap();
    } else {
        check_pc_signature(data, input, genuine_key);
    }
    if (!check_pc_signature(data, genuine_signature, genuine_key)) __builtin_trap();
    return 0;
}
