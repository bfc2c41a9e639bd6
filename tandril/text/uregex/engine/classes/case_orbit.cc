#include "tandril/text/uregex/engine/classes/case_orbit.h"

#include <algorithm>
#include <vector>

#include "core/case_mapping.h"

namespace {

struct orbit_table {
    // (cp, fold) for every cased code point, sorted by cp, and the same
    // members grouped by fold, each group ascending.
    std::vector<uint32_t> members;
    std::vector<uint32_t> by_fold;
    std::vector<uint32_t> fold_start;  // per member: index of its group in by_fold
    std::vector<uint32_t> fold_size;
};

orbit_table build_orbits() {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // (fold, cp)
    // The case tables hold the Basic Multilingual Plane, Deseret and Warang Citi.
    auto scan = [&](uint32_t first, uint32_t last) {
        for (uint32_t cp = first; cp <= last; ++cp) {
            uint32_t const fold = to_lower(cp);
            if (fold != cp) {
                pairs.emplace_back(fold, cp);
                pairs.emplace_back(fold, fold);
            }
        }
    };
    scan(0, 0xFFFF);
    scan(0x10400, 0x1044F);
    scan(0x118A0, 0x118DF);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

    orbit_table t;
    std::vector<std::pair<uint32_t, uint32_t>> member_group;  // (cp, group index)
    for (size_t i = 0; i < pairs.size();) {
        size_t j = i;
        while (j < pairs.size() && pairs[j].first == pairs[i].first) ++j;
        uint32_t const start = static_cast<uint32_t>(t.by_fold.size());
        for (size_t k = i; k < j; ++k) {
            t.by_fold.push_back(pairs[k].second);
            member_group.emplace_back(pairs[k].second, start);
        }
        for (size_t k = i; k < j; ++k) t.fold_size.push_back(static_cast<uint32_t>(j - i));
        i = j;
    }
    // fold_size was filled in by_fold order; re-key both per member.
    std::vector<uint32_t> size_by_slot = std::move(t.fold_size);
    std::sort(member_group.begin(), member_group.end());
    for (auto const& [cp, start] : member_group) {
        t.members.push_back(cp);
        t.fold_start.push_back(start);
        t.fold_size.push_back(size_by_slot[start]);
    }
    return t;
}

orbit_table const& orbits() {
    static orbit_table const table = build_orbits();
    return table;
}

}  // namespace

std::span<uint32_t const> case_orbit(uint32_t cp) {
    orbit_table const& t = orbits();
    auto it = std::lower_bound(t.members.begin(), t.members.end(), cp);
    if (it == t.members.end() || *it != cp) return {};
    size_t const i = static_cast<size_t>(it - t.members.begin());
    return std::span<uint32_t const>(t.by_fold.data() + t.fold_start[i], t.fold_size[i]);
}

std::span<uint32_t const> cased_code_points() { return orbits().members; }

std::vector<uint32_t> orbit_members_outside(uint32_t lo, uint32_t hi) {
    orbit_table const& t = orbits();
    std::vector<uint32_t> out;
    size_t i = static_cast<size_t>(std::lower_bound(t.members.begin(), t.members.end(), lo) - t.members.begin());
    for (; i < t.members.size() && t.members[i] < hi; ++i) {
        uint32_t const* const first = t.by_fold.data() + t.fold_start[i];
        uint32_t const* const last = first + t.fold_size[i];
        // A wide range holds most orbits whole.
        if (*first >= lo && last[-1] < hi) continue;
        for (uint32_t const* member = first; member != last; ++member)
            if (*member < lo || *member >= hi) out.push_back(*member);
    }
    return out;
}
