/*
 * Tests a snippet expansion and returns the first broken rule as text. Positions are checked
 * against the text before the fields are looked at, so the pair checks need only compare indices
 * and order. Fields then go in turn, plain regions before transforms, and the first problem ends
 * the walk.
 */
#include "tandril/text/view/check_snippet_expansion.h"

namespace {

std::string check_pair(snippet_expansion const& expansion, snippet_position_pair pair, std::string const& what) {
    size_t const count = expansion.positions.size();
    // Pairs hold indices into positions, not text offsets, so both must be below the count before
    // they serve as subscripts further down. With 3 positions, the pair {1, 3} gives "names
    // position 3 of 3".
    if (pair.start >= count || pair.end >= count)
        return what + " names position " + std::to_string(pair.start >= count ? pair.start : pair.end) + " of " +
               std::to_string(count);
    // Equal positions pass, so a region may be empty.
    if (expansion.positions[pair.start] > expansion.positions[pair.end])
        return what + " ends before it starts (" + std::to_string(expansion.positions[pair.start]) + " > " +
               std::to_string(expansion.positions[pair.end]) + ")";
    return {};
}

}  // namespace

std::string check_snippet_expansion(snippet_expansion const& expansion) {
    auto const size = static_cast<int64_t>(expansion.text.size());
    for (size_t i = 0; i < expansion.positions.size(); ++i) {
        if (expansion.positions[i] < 0 || expansion.positions[i] > size)
            return "position " + std::to_string(i) + " at " + std::to_string(expansion.positions[i]) +
                   " outside a text of " + std::to_string(size);
    }
    if (expansion.fields.empty()) return "no field for the final caret";
    for (size_t f = 0; f < expansion.fields.size(); ++f) {
        snippet_expansion_field const& field = expansion.fields[f];
        std::string const name = "field " + std::to_string(f);
        if (field.regions.empty()) return name + " has no plain region";
        for (snippet_position_pair region : field.regions)
            if (std::string problem = check_pair(expansion, region, name + " region"); !problem.empty()) return problem;
        for (field_transform const& transform : field.transforms) {
            // front() is valid here because a field without regions has already been reported.
            if (!(transform.source == field.regions.front())) return name + " mirrors another region than its first";
            if (transform.regex.empty()) return name + " has a mirror without a regex";
            if (std::string problem = check_pair(expansion, transform.target, name + " mirror"); !problem.empty())
                return problem;
        }
    }
    return {};
}
