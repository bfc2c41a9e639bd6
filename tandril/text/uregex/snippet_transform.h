#pragma once
// The regex transforms of snippets: ${1/regex/format/options} and the
// transformed mirrors of fields.

#include <string>

// The value with the regex's matches replaced by the format: the regex
// case-insensitive when the options hold 'i', every match with 'g', line
// anchors inside the value with 'm', and the format's conditionals written
// (?1:then:else). A regex or replace error is logged as "regex error: " and
// the error text, and the value comes back unchanged.
std::u32string transform_snippet_value(std::u32string const& regex, std::u32string const& format,
                                       std::u32string const& options, std::u32string value);

// Lets the core's snippet bodies (snippet_body.h) rewrite with it.
void install_snippet_transforms();
