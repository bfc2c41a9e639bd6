// Every object, commit, signature and tree of the fixture repositories, as
// the reader gives it and as git itself does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "tests/zgit/objects/fixture_repos.h"
#include "zgit/objects/commit.h"
#include "zgit/objects/signature.h"
#include "zgit/objects/tree_entry.h"

namespace {

using zgit_test::fixture_form;
using zgit_test::fixture_forms;
using zgit_test::fixture_store;
using zgit_test::git_object;

std::string text_of(zgit::object_data const& o) { return std::string(o.content->data(), o.content->size()); }

// Each test body below runs once per fixture form, so the same checks cover every storage layout
// and a failure carries the form's name.
class every_form : public testing::TestWithParam<fixture_form> {};

TEST_P(every_form, find_object_gives_what_git_gives) {
    fixture_form const form = GetParam();
    std::vector<git_object> const objects = zgit_test::all_git_objects(form);
    ASSERT_GT(objects.size(), 1000u);
    fixture_store repo(form);
    // The form must hold what its name says.
    auto const& packs = repo.store->directories()[0].packs;
    // Lookups would succeed from whatever layout is there, so a form built wrongly would otherwise
    // pass while its special path went unused.
    if (std::string(form.name) == "large offsets") {
        ASSERT_EQ(packs.size(), 1u);
        EXPECT_GT(packs[0]->index.large_offset_count, 1000u);
    }
    if (std::string(form.name) == "loose") {
        EXPECT_TRUE(packs.empty());
    }
    std::vector<size_t> order(objects.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Positions are shuffled rather than objects, so both sequences share one list. The fixed seed
    // starts the generator from the same state on each run, which lets a failure be repeated.
    std::vector<size_t> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    // Four passes per form: each order without and with a cache. The cache is made new inside the
    // loop, so the shuffled pass can't be answered from bases that the ordered pass left behind.
    for (bool with_cache : {false, true}) {
        for (auto const* sequence : {&order, &shuffled}) {
            zgit::lookup_cache cache;
            size_t mismatches = 0;
            for (size_t i : *sequence) {
                git_object const& expected = objects[i];
                auto found = repo.store->find_object(zgit::parse_oid(expected.id), with_cache ? &cache : nullptr,
                                                     zgit::size_limit::object_limit);
                // ok() has to be tested first: value() is read just when the lookup succeeded.
                bool const same = found.ok() && expected.type == zgit::object_type_name(found.value().type) &&
                                  text_of(found.value()) == expected.content;
                // The count rises for each mismatch but only the first three are printed. Ten bad
                // objects give three messages, and the check after the loop then reports 10.
                if (!same && ++mismatches <= 3) {
                    ADD_FAILURE() << form.name << " " << expected.id << (with_cache ? " with" : " without")
                                  << " a cache: " << (found.ok() ? "other bytes" : found.error().message);
                }
            }
            EXPECT_EQ(mismatches, 0u) << form.name;
            if (with_cache) {
                // An empty string means the check found nothing wrong. It runs after the whole
                // pass, so it sees the cache as more than a thousand lookups left it.
                EXPECT_EQ(zgit::check_delta_base_cache(cache.bases), "");
            }
        }
    }
}

// Builds the "name|email|seconds zone" text that the git log format below prints for one person.
// The offset is in minutes: -330 gives 330 minutes, then 5 and 30, and so "-0530".
std::string signature_text(zgit::signature const& s) {
    char zone[8];
    // The sign is taken off before dividing, since / and % on a negative offset would put a minus
    // sign into both the hours and the minutes.
    int const minutes = s.offset < 0 ? -s.offset : s.offset;
    std::snprintf(zone, sizeof zone, "%c%02d%02d", s.offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return s.name.str() + "|" + s.email.str() + "|" + std::to_string(s.time) + " " + zone;
}

TEST_P(every_form, commits_round_trip_and_their_signatures_equal_git_log) {
    fixture_form const form = GetParam();
    std::map<std::string, std::string> expected_signatures;
    // One git process lists every commit reachable from a ref. With the raw date style, the date
    // fields come out as seconds and zone, the form signature_text builds.
    std::istringstream log(zgit_test::git_output(
        form, {"log", "--all", "--date=raw", "--format=%H|%an|%ae|%ad|%cn|%ce|%cd"}));
    // The key is the text before the first '|', which is the full commit id. The whole line is
    // kept as the value and compared whole, so a '|' inside a name does no harm.
    for (std::string line; std::getline(log, line);) expected_signatures[line.substr(0, line.find('|'))] = line;
    fixture_store repo(form);
    size_t commits = 0;
    for (git_object const& o : zgit_test::all_git_objects(form)) {
        if (o.type != "commit") continue;
        ++commits;
        auto parsed = zgit::parse_commit(o.content);
        ASSERT_TRUE(parsed.has_value()) << o.id;
        // The id is a hash over the exact bytes, so a rewritten commit must match byte for byte,
        // not just in its fields.
        EXPECT_EQ(zgit::serialize_commit(*parsed), o.content) << o.id;
        EXPECT_EQ(zgit::oid_to_hex(zgit::hash_commit(o.content, form.format)), o.id);
        auto it = expected_signatures.find(o.id);
        if (it == expected_signatures.end()) continue;  // not reachable from a ref
        EXPECT_EQ(o.id + "|" + signature_text(zgit::parse_signature(parsed->author)) + "|" +
                      signature_text(zgit::parse_signature(parsed->committer)),
                  it->second);
        // Entries are removed as they are matched. What remains after the loop are commits that
        // git log listed but the object list didn't hold.
        expected_signatures.erase(it);
    }
    EXPECT_GT(commits, 250u);
    EXPECT_TRUE(expected_signatures.empty()) << expected_signatures.size() << " commits of git log not seen";
}

TEST_P(every_form, parse_tree_equals_git_ls_tree) {
    fixture_form const form = GetParam();
    std::vector<git_object> trees;
    // The temporary vector lives until the loop ends, so taking its elements by reference and
    // moving them out is allowed.
    for (git_object& o : zgit_test::all_git_objects(form))
        if (o.type == "tree") trees.push_back(std::move(o));
    ASSERT_FALSE(trees.empty());
    // One git process per tree: a sample keeps the test quick.
    std::shuffle(trees.begin(), trees.end(), std::mt19937(5));
    // The minimum keeps resize from growing the list with empty objects when there are fewer than
    // 120 trees.
    trees.resize(std::min<size_t>(trees.size(), 120));
    for (git_object const& tree : trees) {
        auto parsed = zgit::parse_tree(tree.content.data(), tree.content.data() + tree.content.size(), form.format);
        ASSERT_TRUE(parsed.ok) << tree.id;
        // Rebuilds the output of ls-tree -z for the whole tree, so a wrong order or a lost entry
        // shows up as well as a wrong field. With -z git ends each name with a NUL and doesn't
        // quote it.
        std::string ours;
        for (zgit::tree_entry const& e : parsed.entries) {
            char mode[16];
            // Padding to six octal digits is needed for directories: mode 040000 is stored in a
            // tree as "40000" but listed as "040000".
            std::snprintf(mode, sizeof mode, "%06o", e.mode);
            // The type comes from the mode alone: 0160000 is a submodule's commit, and files and
            // symbolic links are both blobs.
            char const* type = e.mode == 040000 ? "tree" : e.mode == 0160000 ? "commit" : "blob";
            ours += std::string(mode) + " " + type + " " + zgit::oid_to_hex(e.id, form.format) + "\t" +
                    std::string(e.name, e.name_length) + '\0';
        }
        EXPECT_EQ(ours, zgit_test::git_output(form, {"ls-tree", "-z", tree.id})) << tree.id;
    }
}

INSTANTIATE_TEST_SUITE_P(fixture, every_form, testing::ValuesIn(fixture_forms()),
                         [](testing::TestParamInfo<fixture_form> const& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "large offsets" becomes "large_offsets".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
