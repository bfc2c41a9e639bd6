/*
 * Pairs a filter entry prepared in the arena with the label class pointer, stored uncopied.
 */
#include "core/value_filter_item.h"

value_filter_item make_value_filter_item(substring text, memory_arena* arena, char const* label_class,
                                         bool fold_case) {
    return {make_filter_entry(text, arena, fold_case), label_class};
}
