#pragma once
// context_frame: a lexer context described for people debugging a syntax,
// as the context backtrace of a position lists them.

#include <cstdint>
#include <string>

#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/source_location.h"

struct context_stack_frame {
    std::string context_name;
    std::string source_file;
    source_location location;
    friend bool operator==(context_stack_frame const&, context_stack_frame const&) = default;
};

// The context as its syntax's rules describe it. Rules that know no more
// leave a syntax's main context "main" in the syntax's file, the root of
// plain text "main" in "unknown file", and any other "anonymous context "
// and its depth on the stack, in "unknown file".
context_stack_frame context_frame(lexer_context context);
