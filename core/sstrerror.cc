#include "core/sstrerror.h"

#include <cstring>

namespace {

// strerror_r comes in two forms: the XSI one fills the buffer and returns a
// status, the GNU one returns the message, which may live elsewhere.
[[maybe_unused]] char const* message_of(int status, char const* buffer) { return status == 0 ? buffer : nullptr; }
[[maybe_unused]] char const* message_of(char const* message, char const*) { return message; }

}  // namespace

std::string sstrerror(int err) {
    char buffer[128];
    buffer[0] = '\0';
    char const* message = message_of(strerror_r(err, buffer, sizeof buffer), buffer);
    return message ? std::string(message) : std::string();
}
