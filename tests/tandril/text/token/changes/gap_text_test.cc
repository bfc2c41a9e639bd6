// The inserted pieces' text against a plain string doing the same edits,
// with the prefix and suffix tests asked of both after every step.

#include "tandril/text/token/changes/gap_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace {

TEST(GapText, FollowsAPlainString) {
    std::mt19937 rng(5);
    int const rounds = change_tracker_testing::property_iterations(50);
    for (int round = 0; round < rounds; ++round) {
        std::u32string model = U"start";
        gap_text text(model.data(), model.data() + model.size());
        for (int step = 0; step < 200; ++step) {
            // A run is one letter repeated, drawn from just three letters, so a wrong affix test
            // has a real chance of running into a false match.
            std::u32string const run(1 + rng() % 6, static_cast<char32_t>(U'a' + rng() % 3));
            // The position may equal the size: inserting there appends, erasing removes nothing
            // and truncating keeps the whole text.
            size_t const at = rng() % (model.size() + 1);
            switch (rng() % 5) {
            case 0:
                text.insert(at, run.data(), run.size());
                model.insert(at, run);
                break;
            case 1:
                text.append(run.data(), run.size());
                model += run;
                break;
            case 2: {
                gap_text other(run.data(), run.data() + run.size());
                text.append(other);
                model += run;
                break;
            }
            case 3: {
                // Cut to what follows the position, so the erased range stays inside the text; it
                // can be 0.
                size_t const n = std::min<size_t>(model.size() - at, rng() % 8);
                text.erase(at, n);
                model.erase(at, n);
                break;
            }
            default:
                text.truncate(at);
                model.resize(at);
            }
            ASSERT_EQ(text.size(), model.size()) << "round " << round << " step " << step;
            ASSERT_EQ(text.str(), model) << "round " << round << " step " << step;
            // Affixes of the text itself, and of a near miss, both ways.
            size_t const k = rng() % (model.size() + 2);
            // k goes up to one past the size. Then the prefix is the whole text with an x added,
            // which is longer than the text and cannot match. A k of 0 makes both affixes empty.
            std::u32string const prefix = model.substr(0, std::min(k, model.size())) + (k > model.size() ? U"x" : U"");
            std::u32string const suffix = model.substr(model.size() - std::min(k, model.size()));
            // This matches when the character in front of the suffix happens to be b, and cannot
            // match when the suffix is already the whole text.
            std::u32string const other = U"b" + suffix;
            EXPECT_EQ(text.begins_with(u32substring(prefix)), u32substring(model).begins_with(u32substring(prefix)));
            EXPECT_EQ(text.ends_with(u32substring(suffix)), u32substring(model).ends_with(u32substring(suffix)));
            EXPECT_EQ(text.ends_with(u32substring(other)), u32substring(model).ends_with(u32substring(other)));
        }
    }
}

}  // namespace
