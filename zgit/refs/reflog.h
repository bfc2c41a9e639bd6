#pragma once
// Reflog files such as "logs/HEAD": "<old> <new> <identity>\t<message>".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/string_pool.h"
#include "core/substring.h"
#include "zgit/objects/oid.h"

namespace zgit {

struct reflog_entry {
    oid old_id;
    oid new_id;
    substring name;   // stored in the string pool
    substring email;  // stored in the string pool
    int64_t time = 0;
    int16_t offset = 0;  // minutes east of UTC
    std::string message;
};

std::optional<reflog_entry> parse_reflog_line(substring line, string_pool* pool, object_format format);

// In file order; one line that does not parse makes the whole list empty.
std::vector<reflog_entry> parse_reflog(substring text, string_pool* pool, object_format format);

}  // namespace zgit
