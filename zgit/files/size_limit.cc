#include "zgit/files/size_limit.h"

#include <cstring>

namespace zgit {

namespace {
char const object_message[] = "Object size limit exceeded";
char const diff_message[] = "Diff size limit exceeded";
char const automatic_diff_message[] = "Automatic diff size limit exceeded";
}  // namespace

bool check_size_limit(uint64_t size, size_limit limit, char const** message) {
    char const* failure = nullptr;
    switch (limit) {
    case size_limit::object_limit:
        if (size > 0x800000000ull) failure = object_message;
        break;
    case size_limit::small_object_limit:
        if (size > 0x40000000ull) failure = object_message;
        break;
    case size_limit::diff_limit:
    case size_limit::automatic_diff_limit:
        if (size > 0x3FF00000ull) failure = diff_message;
        else if (limit == size_limit::automatic_diff_limit && size > 0x1000000ull) failure = automatic_diff_message;
        break;
    default: break;
    }
    if (failure && message) *message = failure;
    return failure == nullptr;
}

bool is_size_limit_error(char const* message) {
    return message && (std::strcmp(message, object_message) == 0 || std::strcmp(message, diff_message) == 0 ||
                       std::strcmp(message, automatic_diff_message) == 0);
}

}  // namespace zgit
