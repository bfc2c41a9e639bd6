#include "tandril/text/lexer/unwind_tokens.h"

namespace {

bool is_line_break(LexedToken const& t) { return t.characters.length() == 1 && t.characters[0] == U'\n'; }

// Where the tokens end: the last line's start plus the length of its tokens,
// which are those after the line break before the last token.
int64_t end_position(std::vector<LexedToken> const& tokens, int64_t line_position) {
    int64_t end = line_position;
    for (unsigned long i = tokens.size(); i-- > 0;) {
        if (is_line_break(tokens[i]) && i + 1 != tokens.size()) break;
        end += static_cast<int64_t>(tokens[i].characters.length());
    }
    return end;
}

}  // namespace

unwound_tokens unwind_tokens(std::vector<LexedToken>* tokens, int64_t line_position, int64_t restart_position) {
    unwound_tokens removed;
    int64_t end = end_position(*tokens, line_position);
    while (!tokens->empty() && end > restart_position) {
        LexedToken& last = tokens->back();
        int64_t length = static_cast<int64_t>(last.characters.length());
        int64_t start = end - length;
        ++removed.tokens;
        if (start < restart_position) {
            int64_t cut = end - restart_position;
            last.characters.end -= cut;
            removed.characters += cut;
            break;
        }
        removed.characters += length;
        if (start == restart_position) removed.context = last.context;
        tokens->pop_back();
        end = start;
    }
    return removed;
}
