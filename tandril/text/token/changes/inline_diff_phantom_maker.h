#pragma once
// inline_diff_phantom_maker: what the text control gives a buffer so that
// the buffer can show the old text of a hunk as a phantom. The buffer hands
// over the old text, lexed and styled as far as the phantom asks; the
// control makes the object that draws it.

#include <cstdint>

#include "core/ref_counted.h"
#include "tandril/text/token/changes/old_text_tokens.h"
#include "tandril/text/token/storage/phantom_object.h"

class inline_diff_phantom_maker : public ref_counted {
public:
    virtual SP<PhantomObject> make(int64_t position, SP<old_text_tokens> old) = 0;
};
