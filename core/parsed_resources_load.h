#pragma once
// One background load of every resource whose file name matches a pattern,
// each parsed as JSON with comments on the I/O workers. A file that does not
// parse is logged as the prefix followed by the error, and gives null. The
// values reach the main thread in the order the files were found, once the
// last read is in; then the load deletes itself.

#include <string>
#include <vector>

#include "core/function.h"
#include "core/substring.h"
#include "core/value.h"

class resource_loader;

class parsed_resources_load {
public:
    using done_callback = function<void(std::vector<value> const&)>;

    parsed_resources_load(std::string pattern, std::string log_prefix, done_callback done);
    parsed_resources_load(parsed_resources_load const&) = delete;
    parsed_resources_load& operator=(parsed_resources_load const&) = delete;

    // Starts the reads. A loader that answers at once may finish, and delete
    // the load, before this returns: keep the pointer before calling it.
    void start(resource_loader* resources);
    // The owner is gone: the load still finishes, but tells nobody.
    void detach() { done = nullptr; }

private:
    class read_callback;
    ~parsed_resources_load() = default;
    void count_down();

    std::string pattern;
    std::string log_prefix;
    done_callback done;
    uint32_t outstanding = 1;
    std::vector<value> values;
};
