#pragma once
// The plug-in requests of the package signature check.

#include <vector>

// Request 47: whether the signature over the data is genuine for the key.
bool api_verify_pc_signature(std::vector<unsigned char> const& data, std::vector<unsigned char> const& signature,
                             std::vector<unsigned char> const& public_key);
