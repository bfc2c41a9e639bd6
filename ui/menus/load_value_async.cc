/*
 * Starts one background read per copy, each with its own result slot, and combines the slots once
 * a counter shows that all have reported. Slots follow the order of the copies, so the order in
 * which reads finish doesn't affect the combined value.
 */
#include "ui/menus/load_value_async.h"

#include <iterator>
#include <memory>
#include <string>

#include "core/log.h"
#include "core/memory_arena.h"
#include "core/resource_loader.h"
#include "ui/menus/merge_values_by_id.h"
#include "ui/menus/parse_value_read.h"

namespace {

constexpr unsigned long max_resource_bytes = 0x40000000;

// One running load; deletes itself after its last read.
class load_value_operation {
public:
    load_value_operation(substring name, bool merge, load_value_callback* callback)
        : name(name.str()), merge(merge), callback(callback) {}

    void start(resource_loader* resources);
    void finish_one();

private:
    // Takes the copies' values out of their slots.
    value combined();

    std::string const name;
    bool const merge;
    std::unique_ptr<load_value_callback> const callback;
    // Starts at one for start() itself, so a read that reports at once can't end the load while
    // others are still being issued. Two copies raise it to 3; the two reads and the last call in
    // start() bring it to 0. It is a plain int, so reads must report on one thread.
    int pending = 1;
    std::vector<value> results;
    std::vector<error> errors;
};

void load_value_operation::start(resource_loader* resources) {
    memory_arena paths(4096);
    std::vector<file_info> copies;
    resources->find_resource_variants(substring(name), false, &copies, &paths);
    // Sized once: the reads hold pointers to their slots.
    results.resize(copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        ++pending;
        auto* read = new parse_value_read(&results[i], [this](error const* failure) {
            if (failure) errors.push_back(*failure);
            finish_one();
        });
        resources->read_resource_async(copies[i].path, read, max_resource_bytes);
    }
    // This may delete the operation, so no member may be touched afterwards.
    finish_one();
}

value load_value_operation::combined() {
    // A single copy is passed on whole, without the array check below.
    if (results.size() == 1) return std::move(results.front());
    value all;
    value_array& items = all.set_array();
    if (!merge) {
        std::size_t count = 0;
        for (value const& copy : results) count += copy.kind() == vkARRAY ? copy.as_array().size() : 0;
        items.reserve(count);
    }
    for (value& copy : results) {
        if (copy.kind() != vkARRAY) {
            CORVANE_LOG_HERE << "top level value must be an array";
            continue;
        }
        if (merge) {
            merge_values_by_id(&all, copy);
        } else {
            // Items are moved out of their slots, which is fine because combined() runs once, just
            // before the operation is deleted.
            items.insert(items.end(), std::make_move_iterator(copy.as_array().begin()),
                         std::make_move_iterator(copy.as_array().end()));
        }
    }
    return all;
}

// The last caller delivers the result and then destroys the operation, its callback and the
// errors. The name, value and errors passed to loaded() are therefore valid only during that call.
void load_value_operation::finish_one() {
    if (--pending != 0) return;
    callback->loaded(substring(name), combined(), errors);
    delete this;
}

}  // namespace

void load_value_async(substring name, bool merge, resource_loader* resources, load_value_callback* callback) {
    (new load_value_operation(name, merge, callback))->start(resources);
}
