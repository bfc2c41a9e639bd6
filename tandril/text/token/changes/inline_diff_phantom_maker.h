#pragma once
// inline_diff_phantom_maker: what the text control gives a buffer so that
// the buffer can show the old text of a hunk as a phantom. The buffer hands
// over the tokens of the old text, already lexed and styled; the control
// makes the object that draws them.

#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "core/u32substring.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/phantom_object.h"

struct styled_token {
    u32substring text;
    ScopeName const* scope = nullptr;
};

class inline_diff_phantom_maker : public ref_counted {
public:
    // The tokens' text lives until the buffer erases the phantom.
    virtual SP<PhantomObject> make(int64_t position, std::vector<styled_token> const& tokens) = 0;
};
