// Runs arbitrary sequences of edits on a token storage and checks its
// structure after every step with the library's checker, and its text
// against a plain copy edited alongside.
//
// Input: steps of four bytes (what, where, how long, which text) until it
// runs out.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/init_core.h"
#include "tandril/text/lexer/lexer_scratch.h"
#include "tandril/text/token/storage/check_token_storage.h"
#include "tandril/text/token/storage/phantom_object.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// The size is constant and never reported as changed, so only the input bytes decide what happens
// to the storage.
class still_phantom : public PhantomObject {
public:
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {4, 10}; }
    bool size_changed() override { return false; }
};

// Pieces that cross the storage's rules: line breaks, blanks, astral
// characters, and a piece longer than a run holds.
std::u32string piece(uint8_t which, uint8_t length) {
    static char32_t const alphabet[] = U"ab \t\n\u00e9\u20ac\U0001F600x\r";
    std::u32string text;
    // The top bit of which picks a long piece of 700 to 2740 characters; otherwise it has 1 to 24,
    // so a piece is never empty.
    size_t const n = which & 0x80 ? 700u + length * 8u : length % 24u + 1u;
    // The odd stride mixes the alphabet: which 3 and length 2 take indices 3, 6 and 9, a tab, a
    // euro sign and a carriage return. The minus one leaves out the literal's closing NUL.
    for (size_t i = 0; i < n; ++i) text += alphabet[(which + i * (length | 1)) % (std::size(alphabet) - 1)];
    return text;
}

// Aborts on the first mismatch, testing the structure before the text so that a broken structure
// is reported as such.
void expect_sound(TokenStorage const& storage, std::u32string const& model) {
    std::string const problem = check_token_storage(storage);
    if (!problem.empty()) {
        std::fprintf(stderr, "storage broken: %s\n", problem.c_str());
        std::abort();
    }
    if (storage.text() != model) {
        std::fprintf(stderr, "storage text differs from the model\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    TokenStorage storage(SP<SyntaxHandle>(new SyntaxHandle("Packages/Text/Plain.corvane-syntax", "Plain")));
    lexer_scratch scratch;
    std::u32string model;
    uint64_t next_phantom = 1;
    // One to three bytes left at the end are ignored.
    for (size_t at = 0; at + 4 <= size; at += 4) {
        uint8_t const what = data[at] % 6;
        int64_t const n = static_cast<int64_t>(model.size());
        // The modulus is n + 1 so that the end of the text is a valid position: byte 2 in 99
        // characters gives 514 % 100 = 14.
        int64_t const where = n ? data[at + 1] * 257 % (n + 1) : 0;
        // Bytes above 250 ask for over 5000 characters, and the clamp to n - where keeps the
        // region inside the text.
        int64_t const length = std::min<int64_t>(data[at + 2] % 64 + (data[at + 2] > 250 ? 5000 : 0), n - where);
        std::u32string const text = piece(data[at + 3], data[at + 2]);
        switch (what) {
            case 0:
            case 1:
                storage.insert(where, u32substring(text), &scratch);
                model.insert(static_cast<size_t>(where), text);
                break;
            case 2:
                storage.erase(SelectionRegion(where, where + length), &scratch);
                model.erase(static_cast<size_t>(where), static_cast<size_t>(length));
                break;
            case 3:
                // The region is given end first, so a reversed selection must replace the same
                // characters as the model's ordered range.
                storage.replace(SelectionRegion(where + length, where), u32substring(text), &scratch);
                model.replace(static_cast<size_t>(where), static_cast<size_t>(length), text);
                break;
            case 4:
                // The region covers at most two characters and may be empty. Phantoms must leave
                // the text alone, so the model is not touched here or in case 5.
                storage.add_phantom(data[at + 3] % 4, next_phantom++, SelectionRegion(where, where + length % 3),
                                    SP<PhantomObject>(new still_phantom), data[at + 3] % 2);
                break;
            case 5:
                if (data[at + 3] & 1)
                    storage.erase_phantoms(data[at + 3] % 4);
                else
                    storage.erase_empty_phantoms_at(where);
                break;
        }
        expect_sound(storage, model);
    }
    return 0;
}
