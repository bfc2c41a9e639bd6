#pragma once
// The sheets of a window's state object: "groups" (each group's sheet
// entries with their tab flags and stack places), "buffers" and
// "selected_group", written from the window's sheet list and read back in
// two steps, so that the window can fill the buffers in between.

#include <cstdint>
#include <vector>

#include "app/window/sheets/sheet_list_group.h"
#include "core/value.h"

class state_sheet_maker;
struct sheet_session_reader;
struct sheet_session_writer;

// Writes "groups", "buffers" (moved out of the writer) and "selected_group".
void write_sheet_groups(sheet_list const& list, sheet_session_writer& writer, value_map* state);

struct restored_sheet {
    SP<sheet> s;
    bool selected = false;
};

struct restored_group {
    std::vector<restored_sheet> sheets;
    // Empty unless every stack slot was filled once, by one group's entries.
    std::vector<stack_entry> stack;
};

struct restored_groups {
    std::vector<restored_group> groups;  // one for each group of the window
    // The buffers' indices in the order to fill them: those of selected
    // text sheets first, then the others in index order.
    std::vector<int64_t> buffer_order;
};

// Makes the sheets that "groups" names, when it is an array, for a window
// of `group_count` groups: entries past the last group go into the last one
// in order. Damaged entries and members are skipped one by one.
restored_groups read_sheet_groups(value const& state, int32_t group_count, state_sheet_maker& maker,
                                  sheet_session_reader const& reader);

// Inserts the restored sheets as tabs with their selection and stack, gives
// every group left without a sheet an empty one, and activates
// "selected_group" (the first group when it names none).
void insert_restored_groups(value const& state, restored_groups&& restored, sheet_list& list, state_sheet_maker& maker);
