#pragma once
// When the periodic update check runs: about once a day, from the next-due
// time the session keeps (Unix seconds). A clock that moved backwards past
// a day brings the check forward; a missed day is caught up in steps of a
// day rather than checked at once at every start.

#include <cstdint>

// Whether a check is due at `now`; *next is moved on as the check needs.
bool update_check_due(int64_t now, int64_t* next);
