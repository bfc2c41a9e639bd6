/*
 * Copies the three byte vectors into strings and returns the answer of check_pc_signature
 * unchanged.
 */
#include "plugin/host/signature_requests.h"

#include <string>

#include "plugin/signature/pc_signature_check.h"

namespace {

// Copying by iterators keeps zero bytes, which a C string would end at.
std::string as_bytes(std::vector<unsigned char> const& v) { return std::string(v.begin(), v.end()); }

}  // namespace

bool api_verify_pc_signature(std::vector<unsigned char> const& data, std::vector<unsigned char> const& signature,
                             std::vector<unsigned char> const& public_key) {
    return check_pc_signature(as_bytes(data), as_bytes(signature), as_bytes(public_key));
}
