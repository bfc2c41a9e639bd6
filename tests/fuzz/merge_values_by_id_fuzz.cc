// Merges the two halves of an arbitrary JSON array [target, source] by id:
// merging into nothing gives the source, no target item is lost, items
// without id keep their order, and the merge never grows past both lists.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/fuzz_json_input.h"
#include "ui/menus/merge_values_by_id.h"

namespace {

bool has_id(value const& item) {
    substring id;
    return item.get_member("id", &id) && !id.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    value pair;
    if (!parse_fuzz_input(data, size, &pair)) return 0;
    if (pair.kind() != vkARRAY || pair.as_array().size() != 2) return 0;
    value const& target = pair.as_array()[0];
    value const& source = pair.as_array()[1];

    value fresh;
    merge_values_by_id(&fresh, source);
    fuzz_expect(source.kind() != vkARRAY || fresh == source, "merging into nothing gives the source");

    value merged = target;
    merge_values_by_id(&merged, source);
    if (target.kind() != vkARRAY || source.kind() != vkARRAY) {
        fuzz_expect(target.is_null() ? merged.kind() == vkARRAY : merged == target, "only arrays merge");
        return 0;
    }
    value_array const& before = target.as_array();
    value_array const& after = merged.as_array();
    fuzz_expect(after.size() >= before.size(), "no target item is lost");
    fuzz_expect(after.size() <= before.size() + source.as_array().size(), "the merge never grows past both");
    // The target's items without id stay, in order.
    std::size_t k = 0;
    for (value const& item : before) {
        if (has_id(item)) continue;
        while (k < after.size() && !(after[k] == item)) ++k;
        fuzz_expect(k < after.size(), "an item without id keeps its place in order");
        ++k;
    }
    return 0;
}
