#pragma once
// error_log: an optional, shared sink for the git reader's failures. It keeps
// the newest entries in a ring of fixed capacity; adding to a full ring drops
// the oldest. Every user checks for its presence first.

#include <cstddef>
#include <vector>

#include "core/basic_error.h"
#include "core/mutex.h"
#include "core/ref_counted.h"

namespace zgit {

class error_log final : public ref_counted {
public:
    explicit error_log(size_t capacity);

    void add(basic_error error);
    // Oldest first.
    std::vector<basic_error> entries() const;

private:
    mutable mutex guard;
    std::vector<basic_error> ring;
    size_t const capacity;
    size_t next = 0;  // where the next entry goes once the ring is full
};

// Adds to the log when there is one.
void log_error(error_log* log, basic_error error);

}  // namespace zgit
