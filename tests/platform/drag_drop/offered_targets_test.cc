// What a drag of ours offers, and which payload type each request names.

#include "platform/drag_drop/offered_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the path from a payload's list of types to the targets a drag offers, and back from the
// `info` number of a target to the type it asks for. The same type list has to be given in both
// directions, because a target carries only its name and that number. This helper reduces the
// targets to their names, so that the order of the offer can be compared too.
std::vector<std::string> names_of(std::vector<offered_target> const& targets) {
    std::vector<std::string> names;
    for (offered_target const& t : targets) names.push_back(t.name);
    return names;
}

TEST(offered_targets, text_gains_its_x_names_right_after_it_and_every_request_names_a_payload_type) {
    struct case_ {
        std::vector<substring> types;
        std::vector<std::string> offered;
    };
    // The UTF-8 text type brings two aliases, placed right behind it, so three types become five
    // targets. The comparison is case-sensitive: "charset=UTF-8" gets none.
    case_ const cases[] = {
        {{}, {}},
        {{"text/uri-list"}, {"text/uri-list"}},
        {{"application/x-tab", "text/plain;charset=utf-8", "text/html"},
         {"application/x-tab", "text/plain;charset=utf-8", "UTF8_STRING", "STRING", "text/html"}},
        // Only the exact UTF-8 name has the aliases.
        {{"text/plain", "text/plain;charset=UTF-8"}, {"text/plain", "text/plain;charset=UTF-8"}},
    };
    for (case_ const& c : cases) {
        std::vector<offered_target> const offered = offered_targets(c.types);
        EXPECT_EQ(names_of(offered), c.offered);
        for (offered_target const& target : offered) {
            // Makes the round trip a receiver would: the number that came with the offer is handed
            // back.
            substring const asked = requested_type(c.types, target.info);
            // A target is either a payload type asked for by itself, or an
            // alias that asks for UTF-8 text.
            if (target.name == "UTF8_STRING" || target.name == "STRING")
                EXPECT_EQ(asked, substring(utf8_text_type));
            else
                EXPECT_EQ(asked, substring(target.name)) << target.name;
        }
    }
}

TEST(offered_targets, requests_past_the_payloads_types_name_nothing) {
    std::vector<substring> const types{"a/b", "c/d"};
    // With two types the plain indexes are 0 and 1. The numbers just past them, two negative ones
    // and 1073741824 must all give an empty name instead of reading outside the list.
    for (int info : {2, 3, -1, -3, 1 << 30}) EXPECT_TRUE(requested_type(types, info).empty()) << info;
}

TEST(offered_targets, file_lists_are_told_by_the_beginning_of_a_type) {
    struct case_ {
        std::vector<substring> types;
        bool files;
    };
    // Parameters after the type still count as a file list. The same words further inside a name
    // do not, and neither does "text/uri", which is shorter than the prefix.
    case_ const cases[] = {
        {{}, false},
        {{"text/plain", "text/uri-list"}, true},
        {{"text/uri-list;charset=utf-8"}, true},
        {{"x-special/text/uri-list", "text/uri"}, false},
    };
    for (case_ const& c : cases) EXPECT_EQ(offers_uri_list(c.types), c.files);
}

}  // namespace
