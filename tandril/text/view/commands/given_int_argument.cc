/*
 * Finds a member, converts it, and stores it only when both steps succeed.
 */
#include "tandril/text/view/commands/given_int_argument.h"

bool given_int_argument(value const& args, substring key, int64_t* out) {
    value const* member;
    long read;
    if (!args.find_member(key, &member) || !member->copy_to(&read)) return false;
    *out = read;
    return true;
}
