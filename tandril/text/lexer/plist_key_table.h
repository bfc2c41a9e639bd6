#pragma once
// The key table of a property-list file: interns every dictionary key as a
// 32-bit id and owns, in its arena, the bytes of every string value. The
// keys the program asks for by id have fixed ids 0 to 32, so callers compare
// key ids with the constants below; other keys get ids from 33 up in order
// of first appearance. A table serves one reader at a time and must outlive
// every value read with it.

#include <cstdint>

#include "core/memory_arena.h"
#include "core/string_table.h"

enum plist_key : uint32_t {
    plist_key_name = 0,
    plist_key_value = 1,
    plist_key_scope = 2,
    plist_key_content = 3,
    plist_key_tab_trigger = 4,
    plist_key_match = 5,
    plist_key_include = 6,
    plist_key_begin = 7,
    plist_key_end = 8,
    plist_key_exclude_trailing_newlines = 9,
    plist_key_patterns = 10,
    plist_key_apply_end_pattern_last = 11,
    plist_key_captures = 12,
    plist_key_begin_captures = 13,
    plist_key_end_captures = 14,
    plist_key_content_name = 15,
    plist_key_file_types = 16,
    plist_key_repository = 17,
    plist_key_scope_name = 18,
    plist_key_first_line_match = 19,
    plist_key_folding_start_marker = 20,
    plist_key_folding_stop_marker = 21,
    plist_key_settings = 22,
    plist_key_hidden = 23,
    plist_key_show_in_symbol_list = 24,
    plist_key_show_in_indexed_symbol_list = 25,
    plist_key_symbol_transformation = 26,
    plist_key_symbol_index_transformation = 27,
    plist_key_show_in_indexed_reference_list = 28,
    plist_key_foreground = 29,
    plist_key_selection_foreground = 30,
    plist_key_background = 31,
    plist_key_font_style = 32,
    plist_known_key_count = 33,
};

class plist_key_table {
public:
    string_table keys;
    memory_arena strings{4096};  // the bytes of string values
};

// The known keys, filled once by register_plist_keys at start-up before any
// property list is read, and only copied afterwards.
extern string_table plist_known_keys;
void register_plist_keys();

// Sets the table up afresh with the known keys and an arena of 16 KiB
// blocks growing to 64 KiB.
void init_plist_key_table(plist_key_table* table);
// Back to the known keys alone, freeing the string bytes, so that one
// table serves file after file.
void reset_plist_key_table(plist_key_table* table);
