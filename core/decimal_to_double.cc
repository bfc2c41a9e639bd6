/*
 * Defines the table of powers of five and checks its length at compile time.
 */
#include "core/decimal_to_double.h"

#include <iterator>

power_of_five_128 const powers_of_five[] = {
#include "core/powers_of_five.inc"
};
// From -342 to 308 inclusive makes 651 entries.
static_assert(std::size(powers_of_five) == powers_of_five_last_exponent - powers_of_five_first_exponent + 1);
