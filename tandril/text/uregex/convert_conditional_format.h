#pragma once
// Snippet formats write a conditional insertion (?1:then:else); the
// library's format syntax reads it without the first colon, (?1then:else).

#include <string>

#include "core/u32substring.h"

// The format with the colon after each conditional opener "(?" + digits
// dropped; every other colon stays ("at 10:30", "$1: "). A format the
// rewrite fails on comes back unchanged.
std::u32string convert_conditional_format(u32substring format);
