#pragma once
// What the state reader asks of the window: sheets of the kinds a state
// names, and the empty sheet a group without tabs gets.

#include <cstdint>

#include "core/ref_counted.h"
#include "core/substring.h"

class sheet;
class value;
struct sheet_session_reader;

class state_sheet_maker {
public:
    virtual ~state_sheet_maker() = default;
    // A sheet of the entry's "type" restored from the entry; null for a type
    // the window does not know.
    virtual SP<sheet> make_sheet(substring type, value const& entry, sheet_session_reader const& reader) = 0;
    // Gives a group that has no tab and no transient sheet a new empty sheet.
    virtual void fill_empty_group(int32_t group) = 0;
};
