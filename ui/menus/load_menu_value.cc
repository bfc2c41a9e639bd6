/*
 * Reads and parses the copies one after another on the calling thread, merging each into the
 * caller's value as soon as it is parsed.
 */
#include "ui/menus/load_menu_value.h"

#include <vector>

#include "core/json_reader.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "ui/menus/merge_values_by_id.h"

namespace {

constexpr unsigned long max_resource_bytes = 0x40000000;

}  // namespace

bool load_menu_value(char const* name, resource_loader* resources, value* menu) {
    if (!resources) return false;
    // Declared ahead of the list because it is handed to the search for the found paths, and it
    // must last until the loop ends.
    memory_arena paths(4096);
    std::vector<file_info> found;
    resources->find_resources(substring(name), &found, &paths);
    bool any = false;
    for (file_info const& copy : found) {
        string_buffer bytes;
        if (!resources->read_resource(copy.path, &bytes, max_resource_bytes, nullptr)) {
            CORVANE_LOG_HERE << "Unable to open " << copy.path;
            // A failed copy is passed over without undoing earlier merges, so one broken file
            // doesn't cost the menu its other copies.
            continue;
        }
        value parsed;
        int line = 0, column = 0;
        char const* message = "";
        if (!parse_value(substring(bytes.data, bytes.data + bytes.length), &parsed, &line, &column, &message)) {
            CORVANE_LOG_HERE << "Unable to parse value: " << (message ? message : "") << " at " << copy.path << ":"
                             << line << ":" << column;
            continue;
        }
        // Copies are merged in the order found, on top of whatever *menu already held.
        merge_values_by_id(menu, parsed);
        any = true;
    }
    return any;
}
