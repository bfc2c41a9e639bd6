/*
 * Keeps a set of code points in two parts that must change together: a 128-bit map for ASCII and,
 * above it, a category mask or a range list. A class stays in the compact mask form until a range
 * past 127 comes in; expand then turns the mask into ranges and the mask goes to 0. Ranges may
 * still begin below 128, as complement leaves them, but the bitmap alone decides there, so union,
 * intersection and equality clip them with upper_part first.
 */
#include "tandril/text/uregex/engine/classes/char_class.h"

#include <algorithm>
#include <iterator>

#include "core/unicode/general_category.h"
#include "tandril/text/uregex/engine/classes/case_orbit.h"

namespace {

constexpr uint32_t ascii_end = 128;

void set_ascii(CharClass& c, uint32_t cp) { c.ascii[cp >> 5] |= uint32_t{1} << (cp & 31); }

// Appends [lo, hi) to sorted ranges, joining a range it touches.
void append_merged(std::vector<code_point_range>& out, uint32_t lo, uint32_t hi) {
    if (lo >= hi) return;
    // Ranges must arrive in ascending order of lo, since only the last one is looked at: [200,
    // 210) then [210, 220) gives [200, 220).
    if (!out.empty() && out.back().second >= lo) {
        out.back().second = std::max(out.back().second, hi);
        return;
    }
    out.emplace_back(lo, hi);
}

// The ranges from 128 on of the categories in the mask.
std::vector<code_point_range> category_ranges(uint32_t mask) {
    std::vector<code_point_range> out;
    auto const* runs = std::begin(general_category_runs);
    size_t const count = std::size(general_category_runs);
    // An entry holds its first code point from bit 11 up and its category below. The next entry's
    // start ends the run, so the last entry serves only as an end.
    for (size_t i = 0; i + 1 < count; ++i) {
        if (!(mask >> (runs[i] & 0x7FF) & 1)) continue;
        uint32_t const start = std::min(std::max(runs[i] >> 11, ascii_end), code_point_end);
        uint32_t const end = std::min(std::max(runs[i + 1] >> 11, ascii_end), code_point_end);
        append_merged(out, start, end);
    }
    return out;
}

// The ASCII members of each category as class words, made once: named
// classes are added to thousands of classes while a syntax loads.
struct ascii_category_words {
    uint32_t words[32][4] = {};
    ascii_category_words() {
        for (uint32_t cp = 0; cp < ascii_end; ++cp)
            words[general_category(cp)][cp >> 5] |= uint32_t{1} << (cp & 31);
    }
};

void set_ascii_categories(CharClass& c, uint32_t mask) {
    static ascii_category_words const table;
    for (int category = 0; category < 32; ++category) {
        if (!(mask >> category & 1)) continue;
        for (int word = 0; word < 4; ++word) c.ascii[word] |= table.words[category][word];
    }
}

std::vector<code_point_range> merge(std::vector<code_point_range> const& a, std::vector<code_point_range> const& b) {
    std::vector<code_point_range> all;
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(all));
    std::vector<code_point_range> out;
    for (auto const& [lo, hi] : all) append_merged(out, lo, hi);
    return out;
}

// The ranges clipped to code points from 128 on, which alone count there.
std::vector<code_point_range> upper_part(std::vector<code_point_range> ranges) {
    std::vector<code_point_range> out;
    // [0, 200) becomes [128, 200); a range that ends by 128 comes out empty and is dropped.
    for (auto const& [lo, hi] : ranges) append_merged(out, std::max(lo, ascii_end), hi);
    return out;
}

}  // namespace

void CharClass::clear() { *this = CharClass{}; }

void CharClass::add_range(uint32_t lo, uint32_t hi) {
    if (lo >= hi) return;
    hi = std::min(hi, code_point_end);
    for (uint32_t cp = lo; cp < std::min(hi, ascii_end); ++cp) set_ascii(*this, cp);
    // A range that ends by 128 needs only the bitmap, so the class keeps its category mask.
    if (hi <= ascii_end) return;
    if (ranges.empty()) {
        // The mask must be expanded before it is zeroed: contains ignores it once ranges exist, so
        // categories added earlier would be lost.
        ranges = expand(*this);
        categories = 0;
    }
    lo = std::max(lo, ascii_end);
    auto it = std::lower_bound(ranges.begin(), ranges.end(), lo,
                               [](code_point_range const& r, uint32_t v) { return r.first < v; });
    // With [200, 210) and [220, 230) held, adding [205, 220) first extends the left range to 220;
    // the loop below then swallows the right one, which it now touches, leaving [200, 230).
    if (it != ranges.begin() && std::prev(it)->second >= lo) {
        --it;
        it->second = std::max(it->second, hi);
    } else {
        it = ranges.insert(it, {lo, hi});
    }
    auto next = std::next(it);
    while (next != ranges.end() && it->second >= next->first) {
        it->second = std::max(it->second, next->second);
        next = ranges.erase(next);
    }
}

void CharClass::add_range_folded(uint32_t lo, uint32_t hi) {
    if (lo >= hi) return;
    add_range(lo, hi);
    // For a to z the orbits add A to Z as bitmap bits, and U+017F and U+212A through add_range,
    // which moves the class to ranges.
    for (uint32_t member : orbit_members_outside(lo, hi)) {
        if (member < ascii_end) {
            set_ascii(*this, member);
        } else {
            add_range(member, member + 1);
        }
    }
}

void CharClass::add_categories(uint32_t mask) {
    // Beside ranges the mask must stay 0, so categories go in as ranges. Those start at 128, which
    // is why the ASCII bits are set separately in both cases.
    if (ranges.empty()) {
        categories |= mask;
    } else {
        for (auto const& [lo, hi] : category_ranges(mask)) add_range(lo, hi);
    }
    set_ascii_categories(*this, mask);
}

void CharClass::complement() {
    for (uint32_t& word : ascii) word = ~word;
    if (ranges.empty()) {
        categories = ~categories;
        return;
    }
    std::vector<code_point_range> gaps;
    // Starting at 0 turns [200, 300) into [0, 200) and [300, 0x110000); the part below 128 has no
    // effect on contains.
    uint32_t from = 0;
    for (auto const& [lo, hi] : ranges) {
        if (from < lo) gaps.emplace_back(from, lo);
        from = hi;
    }
    if (from < code_point_end) gaps.emplace_back(from, code_point_end);
    ranges = std::move(gaps);
}

bool CharClass::contains(uint32_t cp) const {
    if (cp < ascii_end) return ascii[cp >> 5] >> (cp & 31) & 1;
    if (ranges.empty()) return categories >> general_category(cp) & 1;
    // As ranges are sorted and disjoint, only the one before the first that starts above cp can
    // hold it.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), cp,
                               [](uint32_t v, code_point_range const& r) { return v < r.first; });
    return it != ranges.begin() && cp < std::prev(it)->second;
}

std::vector<code_point_range> expand(CharClass const& c) {
    if (!c.ranges.empty()) return c.ranges;
    return category_ranges(c.categories);
}

CharClass class_union(CharClass const& a, CharClass const& b) {
    CharClass out;
    for (int i = 0; i < 4; ++i) out.ascii[i] = a.ascii[i] | b.ascii[i];
    if (a.ranges.empty() && b.ranges.empty()) {
        out.categories = a.categories | b.categories;
    } else {
        out.ranges = merge(upper_part(expand(a)), upper_part(expand(b)));
    }
    return out;
}

CharClass class_intersection(CharClass const& a, CharClass const& b) {
    CharClass out;
    for (int i = 0; i < 4; ++i) out.ascii[i] = a.ascii[i] & b.ascii[i];
    if (a.ranges.empty() && b.ranges.empty()) {
        out.categories = a.categories & b.categories;
        return out;
    }
    std::vector<code_point_range> const x = upper_part(expand(a));
    std::vector<code_point_range> const y = upper_part(expand(b));
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        // The overlap may be empty, which append_merged drops. The range that ends first can meet
        // nothing further, so it is the one passed: [200, 300) and [250, 400) give [250, 300),
        // then i moves on.
        append_merged(out.ranges, std::max(x[i].first, y[j].first), std::min(x[i].second, y[j].second));
        if (x[i].second < y[j].second) {
            ++i;
        } else {
            ++j;
        }
    }
    // An empty intersection above 127 is the empty category mask.
    return out;
}

bool class_equal(CharClass const& a, CharClass const& b) {
    if (!std::equal(std::begin(a.ascii), std::end(a.ascii), std::begin(b.ascii))) return false;
    if (a.ranges.empty() && b.ranges.empty() && a.categories == b.categories) return true;
    // Masks may differ in bits of no category (30, 31) or in categories
    // without code points from 128 on, so the code points decide.
    return upper_part(expand(a)) == upper_part(expand(b));
}

uint64_t class_hash(CharClass const& c) {
    constexpr uint64_t m = 0xFF51AFD7ED558CCDull;
    uint64_t r = c.ranges.size();
    for (auto const& [lo, hi] : c.ranges) {
        uint64_t const f = (r ^ lo) * m;
        r = ((f >> 32) ^ hi ^ f) * m;
        r = r ^ (r >> 32);
    }
    uint64_t h = c.ascii[0] * m;
    for (int i = 1; i < 4; ++i) h = (h ^ (h >> 32) ^ c.ascii[i]) * m;
    uint64_t const g = c.categories * m;
    h = (h ^ ((g ^ h) >> 32) ^ g) * m;
    h = (h ^ r ^ (h >> 32)) * m;
    return h ^ (h >> 32);
}

CharClass word_class() {
    // Every program starts with it, a read one too: built once.
    static CharClass const word = [] {
        CharClass c;
        c.add_categories(category_mask_word);
        return c;
    }();
    return word;
}

std::string check_char_class(CharClass const& c) {
    if (!c.ranges.empty() && c.categories != 0) return "categories set beside ranges";
    for (size_t i = 0; i < c.ranges.size(); ++i) {
        auto const& [lo, hi] = c.ranges[i];
        if (lo >= hi) return "empty range at " + std::to_string(i);
        if (hi > code_point_end) return "range beyond U+10FFFF at " + std::to_string(i);
        // Touching counts as a violation too: [200, 210) followed by [210, 220) should have been
        // joined by add_range or append_merged.
        if (i > 0 && c.ranges[i - 1].second >= lo) return "ranges out of order or touching at " + std::to_string(i);
    }
    return {};
}
