#pragma once
// The generated tables behind code_page_of (core/code_page_tables.cc, made
// by scripts/generate-code-pages); entry i is encoding code i + 1.

#include "core/code_page.h"

extern code_page const code_page_tables[31];
