#pragma once
// The property-list grammars a definition refers to, read at once and
// parsed on the task pool while the compile goes on, so that it finds each
// parsed when resolving reaches it (the parse is most of reading an
// embedded grammar). Only the parse moves: the files are read on the
// calling thread, and converting them, with their log lines, their
// interning and their dependency records, stays where and when it was.

#include <optional>
#include <string>

#include "core/mutex.h"
#include "core/ref_counted.h"
#include "core/string_buffer.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/lexer/syntax_definition.h"

class parsed_plist : public ref_counted {
public:
    std::string path;
    // Held by whoever parses: the pool's task, or a taker that comes
    // first; the other then finds the root made.
    mutex parsing;
    string_buffer text;  // the file, with a terminator
    plist_key_table keys;  // holds the root's strings
    std::optional<plist_result> root;
};

// Reads ahead the property-list grammars the definition includes or
// pushes, found without a search (a "scope:" reference through the scope
// table, or a path) and not read or read ahead before in this context.
// Nothing happens when the context says so or without a task pool that
// has threads.
void read_ahead_referenced_plists(SyntaxCompileContext* context, SyntaxDefinition const& definition,
                                  string_table const& table);

// The parse read ahead for the path, made now when the pool has not begun
// it, and taken out of the context; null when there is none.
SP<parsed_plist> take_read_ahead_plist(SyntaxCompileContext* context, substring path);
