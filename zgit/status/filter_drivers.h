#pragma once
// The content filters a repository's configuration defines ("filter.<name>.
// clean", ".smudge", ".process", ".required") and their use on a working
// file's content. No filter command is ever run: a repository's own
// configuration must not start programs. The one filter computed in process
// is the "lfs" clean step, whose result is fixed by its pointer format;
// every other filter is not applied, so its files read as changed whenever
// their stat data leave doubt.

#include <map>
#include <memory>
#include <string>

#include "core/basic_error.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "zgit/config/config.h"

namespace zgit {

struct filter_driver {
    std::string clean;
    std::string smudge;
    std::string process;
    bool required = false;
};

class filter_drivers final : public ref_counted {
public:
    explicit filter_drivers(config const& c);

    // Null when no driver has the name.
    filter_driver const* find(substring name) const;

private:
    std::map<std::string, filter_driver, std::less<>> drivers;
};

struct filter_result {
    enum kind_t { applied, not_applied, error } kind = not_applied;
    std::string output;  // the new content when applied
    basic_error failure;
};

class content_filter {
public:
    content_filter(std::string name, filter_driver const* driver) : name(std::move(name)), driver(driver) {}

    filter_result clean(substring path, substring content) const;
    filter_result smudge(substring path, substring content) const;

private:
    std::string const name;
    filter_driver const* const driver;
};

// The filter a driver's command would be, computed in process where that is
// possible; see the top of this file.
filter_result apply_single_filter(substring driver_name, filter_driver const& driver, std::string const& command,
                                  substring path, substring content, bool cleaning);

// The filters of one status run, made on first use.
class filter_cache {
public:
    explicit filter_cache(SP<filter_drivers> drivers) : drivers(std::move(drivers)) {}

    // Null when no driver has the name; the same name gives the same filter.
    content_filter const* get(substring name);

private:
    SP<filter_drivers> const drivers;
    std::map<std::string, std::unique_ptr<content_filter>, std::less<>> filters;
};

}  // namespace zgit
