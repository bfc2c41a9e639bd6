// Storing texts in a completion entry: a trigger or completion too long for
// its field makes the entry unusable, and the texts that only show are cut
// at a character boundary, never inside a UTF-8 sequence.

#include <gtest/gtest.h>

#include <string>

#include "core/utf_conversions.h"
#include "plugin/completion_entry.h"

namespace {

std::string repeated(std::string const& piece, size_t bytes_at_least) {
    std::string out;
    while (out.size() < bytes_at_least) out += piece;
    return out;
}

}  // namespace

TEST(CompletionEntryTexts, TooLongTriggersAndCompletionsAreRefused) {
    struct row {
        size_t trigger_bytes;
        size_t completion_bytes;
        bool stored;
    };
    row const rows[] = {
        {255, 65535, true},
        {256, 1, false},
        {1, 65536, false},
    };
    for (row const& r : rows) {
        std::string const trigger(r.trigger_bytes, 't');
        std::string const completion(r.completion_bytes, 'c');
        completion_entry entry;
        memory_arena arena;
        EXPECT_EQ(set_completion_texts(&entry, {trigger, {}, {}, completion, {}}, &arena), r.stored)
            << r.trigger_bytes << " " << r.completion_bytes;
        if (r.stored) {
            EXPECT_EQ(entry.trigger_text().str(), trigger);
            EXPECT_EQ(entry.completion_text().str(), completion);
        } else {
            EXPECT_EQ(entry.trigger_length, 0u);
            EXPECT_EQ(entry.completion_length, 0u);
        }
    }
}

// Whatever the characters' widths, the shown texts keep the longest run of
// whole characters that fits.
TEST(CompletionEntryTexts, ShownTextsAreCutBetweenCharacters) {
    for (std::string const piece : {"a", "é", "€", "𝄞", "a€", "é𝄞a"}) {
        std::string const short_text = repeated(piece, 300);
        std::string const long_text = repeated(piece, 70000);
        completion_entry entry;
        memory_arena arena;
        ASSERT_TRUE(set_completion_texts(&entry, {"w", short_text, long_text, {}, short_text}, &arena));
        struct shown {
            substring text;
            size_t limit;
        };
        for (shown const s : {shown{entry.annotation_text(), 255}, shown{entry.details_text(), 65535},
                              shown{entry.kind_description_text(), 255}}) {
            std::string const kept = s.text.str();
            std::string const& whole = s.limit == 255 ? short_text : long_text;
            EXPECT_LE(kept.size(), s.limit) << piece;
            EXPECT_EQ(whole.compare(0, kept.size(), kept), 0) << piece;
            // Whole characters only (valid UTF-8), and the next one would not have fitted.
            EXPECT_FALSE(convert_utf8_to_utf32(kept).empty()) << piece;
            std::u32string const rest = convert_utf8_to_utf32(substring(whole).substr(kept.size()));
            std::string const next = convert_utf32_to_utf8(u32substring(rest.data(), rest.data() + 1));
            EXPECT_GT(kept.size() + next.size(), s.limit) << piece;
        }
    }
}
