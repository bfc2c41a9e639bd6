#pragma once
// parse_yaml: the YAML text of a syntax definition file as one value tree.
// Every value carries the position where it starts (see value's source
// position). Several documents give the last one's value; a stream without
// any gives null.

#include "core/value.h"
#include "tandril/text/lexer/parse_error.h"

// The text must begin with "%YAML" at its very first byte, else the failure
// "%YAML indicator is required" with an unknown position. Parser errors keep
// the parser's message, line and column; the file of every error is empty.
parse_result<value> parse_yaml(substring text);
