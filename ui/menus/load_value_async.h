#pragma once
// Reads every copy of a JSON resource (keymaps, mousemaps, the main menu)
// in the background and combines them into one value: the copies' arrays
// concatenated, or merged by their items' "id".

#include <vector>

#include "core/error.h"
#include "core/substring.h"
#include "core/value.h"

class resource_loader;

class load_value_callback {
public:
    virtual ~load_value_callback() = default;
    // The combined value and the parse errors of the copies that failed.
    virtual void loaded(substring name, value const& combined, std::vector<error> const& errors) = 0;
};

// Every copy is the name in each package, its " (Linux)" variant and the
// user's copy, in that order. Takes the callback, which runs once on the
// main thread (before this returns when there is no copy) and is then
// deleted. `merge` false concatenates the copies, true merges them with
// merge_values_by_id. One copy gives its value whatever it is; with several
// a copy that is not an array logs "top level value must be an array" and is
// left out. The loader must outlive the load.
void load_value_async(substring name, bool merge, resource_loader* resources, load_value_callback* callback);
