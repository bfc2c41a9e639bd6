#include "tandril/text/lexer/plain_text_context.h"

#include "tandril/text/lexer/lexer_state.h"

namespace {

struct plain_text_root {
    plain_text_root() {
        ScopeName const* scope = names.intern(substring("text.plain "));
        state.scope = state.content_scope = scope;
    }
    ScopeNameTable names;
    LexerState state;
};

}  // namespace

lexer_context plain_text_context() {
    // Made on first use; never freed, since runs of any storage may keep it.
    static plain_text_root const* root = new plain_text_root;
    return &root->state;
}
