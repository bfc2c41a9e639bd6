/*
 * Reads filter drivers from the configuration and applies them to content. filter_cache turns a
 * driver name into a content_filter on first use, and its clean and smudge both go through
 * apply_single_filter with the command for their direction. The filters keep pointers to the
 * drivers, so the filter_drivers object must outlive them.
 */
#include "zgit/status/filter_drivers.h"

#include "zgit/status/lfs_pointer.h"

namespace zgit {

namespace {

constexpr char prefix[] = "filter.";

}  // namespace

filter_drivers::filter_drivers(config const& c) {
    for (auto const& [key, entry] : c.entries()) {
        substring const k(key);
        if (!k.begins_with(prefix)) continue;
        // The variable follows the last ".", so a driver name may hold dots.
        char const* const last_dot = k.rfind('.');
        // sizeof counts the closing zero, hence the 1 taken off: the name starts at offset 7, and
        // "filter.a.b.clean" yields "a.b".
        char const* const name_begin = k.begin + sizeof prefix - 1;
        if (last_dot < name_begin) continue;
        std::string const name(name_begin, last_dot);
        // The first key of a driver fetches all four variables at once, so its further keys have
        // nothing to add.
        if (drivers.count(name)) continue;
        filter_driver driver;
        std::string const base = prefix + name;
        get_string(c, base + ".clean", &driver.clean);
        get_string(c, base + ".smudge", &driver.smudge);
        get_string(c, base + ".process", &driver.process);
        get_bool(c, base + ".required", &driver.required);
        drivers.emplace(name, std::move(driver));
    }
}

filter_driver const* filter_drivers::find(substring name) const {
    auto const it = drivers.find(std::string_view(name.begin, name.length()));
    return it == drivers.end() ? nullptr : &it->second;
}

filter_result apply_single_filter(substring driver_name, filter_driver const&, std::string const& command,
                                  substring, substring content, bool cleaning) {
    filter_result result;
    if (command.empty()) return result;
    // The pointer format fixes what "lfs" stores, whatever its command line.
    if (cleaning && driver_name == substring("lfs")) {
        result.kind = filter_result::applied;
        // Content that is already a pointer is kept as it is, so cleaning twice does not make a
        // pointer to a pointer.
        result.output = is_lfs_pointer(content) ? content.str() : lfs_pointer_for(content);
    }
    return result;
}

filter_result content_filter::clean(substring path, substring content) const {
    return apply_single_filter(name, *driver, driver->clean, path, content, true);
}

filter_result content_filter::smudge(substring path, substring content) const {
    return apply_single_filter(name, *driver, driver->smudge, path, content, false);
}

content_filter const* filter_cache::get(substring name) {
    std::string_view const key(name.begin, name.length());
    auto const it = filters.find(key);
    if (it != filters.end()) return it->second.get();
    filter_driver const* driver = drivers ? drivers->find(name) : nullptr;
    if (!driver) return nullptr;
    auto made = std::make_unique<content_filter>(std::string(key), driver);
    content_filter const* filter = made.get();
    // Moving the unique_ptr leaves the filter where it is, so the returned address stays good when
    // the map grows.
    filters.emplace(std::string(key), std::move(made));
    return filter;
}

}  // namespace zgit
