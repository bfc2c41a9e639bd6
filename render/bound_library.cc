/*
 * Opens shared libraries at run time and looks up functions in them. A request goes from
 * lookup_bound_symbol to bound_library::find, which opens the library through open_library_file on
 * the first call and then asks dlsym. Messages and failure counts are left to lookup_bound_symbol,
 * so find prints nothing itself.
 */
#include "render/bound_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The replacements of CORVANE_LIBRARY_FILES, read on first use. Never
// destroyed: the binding may still run while the process exits.
std::vector<std::pair<std::string, std::string>> const& replaced_file_names() {
    static auto const* const table = [] {
        auto* entries = new std::vector<std::pair<std::string, std::string>>;
        char const* text = std::getenv("CORVANE_LIBRARY_FILES");
        std::string all = text ? text : "";
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find(';', start);
            if (end == std::string::npos) end = all.size();
            std::string entry = all.substr(start, end - start);
            // From "a=b;=c;d" only a is replaced, by b: an entry with no "=" or with an empty name
            // is skipped.
            if (std::size_t equals = entry.find('='); equals != std::string::npos && equals > 0)
                entries->emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
            start = end + 1;
        }
        return entries;
    }();
    return *table;
}

}  // namespace

void* open_library_file(char const* name) {
    for (auto const& [from, to] : replaced_file_names())
        if (from == name) return dlopen(to.c_str(), RTLD_LAZY);
    return dlopen(name, RTLD_LAZY);
}

void* bound_library::find(char const* name, bool* open_failed) {
    // Threads that arrive during the first request wait here, so the handle can be read below
    // without a lock. A failed open also completes the once_flag, which is why it is not tried
    // again.
    std::call_once(opened, [&] {
        handle = open_library_file(first_name);
        if (!handle) handle = open_library_file(second_name);
        if (!handle) *open_failed = true;
    });
    return handle ? dlsym(handle, name) : nullptr;
}

void* lookup_bound_symbol(bound_library& library, char const* name, bool optional, char const* library_message,
                          char const* symbol_format, std::atomic<int>* failures) {
    bool open_failed = false;
    void* address = library.find(name, &open_failed);
    if (open_failed && library_message) std::fputs(library_message, stderr);
    if (address || optional) return address;
    if (symbol_format) std::fprintf(stderr, symbol_format, name);
    if (failures) failures->fetch_add(1, std::memory_order_relaxed);
    return nullptr;
}
