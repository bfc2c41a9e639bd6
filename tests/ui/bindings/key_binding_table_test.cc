// The binding table: equal bindings replaced, tables combined in order, and
// the binding shown for a command string with its cache.

#include <gtest/gtest.h>

#include <string>

#include "ui/bindings/key_binding_table.h"

namespace {

// One key without modifiers, and for each context name a condition with operator 0, operand true
// and match_all false; the tests vary one of these parts at a time to tell conditions apart.
key_binding binding(int32_t key, std::string command, std::vector<std::string> contexts = {}) {
    key_binding b;
    b.keys.push_back({key, 0, 0});
    b.command = std::move(command);
    for (auto& c : contexts) b.contexts.push_back({std::move(c), 0, value::make_bool(true), false});
    return b;
}

// Joins the commands in table order, so one string comparison checks both which bindings are left
// and where they stand.
std::string commands_of(key_binding_table const& table) {
    std::string out;
    for (key_binding const& b : table.bindings()) out += b.command + ";";
    return out;
}

// Gives 0 for a command without a binding, a value no binding in these tests uses as its key.
int32_t found_key(key_binding_table* table, char const* command) {
    key_binding const* b = table->find_binding_for_command(command);
    return b ? b->keys.front().key : 0;
}

TEST(key_binding_table, an_equal_binding_moves_to_the_end_and_other_conditions_add_one) {
    key_binding_table table;
    table.add(binding('a', "one"));
    table.add(binding('b', "two"));
    table.add(binding('a', "three"));  // same keys, no conditions: replaces "one"
    EXPECT_EQ(commands_of(table), "two;three;");
    // Same key as "three", but with a condition, so it counts as another binding and "three"
    // stays.
    table.add(binding('a', "four", {"panel"}));
    EXPECT_EQ(commands_of(table), "two;three;four;");
    // Conditions differ in the operand, the operator or match_all.
    key_binding other = binding('a', "five", {"panel"});
    other.contexts[0].operand = value::make_bool(false);
    table.add(other);
    other.contexts[0] = {"panel", 1, value::make_bool(true), false};
    other.command = "six";
    table.add(other);
    other.contexts[0] = {"panel", 0, value::make_bool(true), true};
    other.command = "seven";
    table.add(other);
    EXPECT_EQ(commands_of(table), "two;three;four;five;six;seven;");
    // Same key and condition as "four", so "four" goes and "eight" stands at the end; "five",
    // "six" and "seven" each differ in one part and stay.
    table.add(binding('a', "eight", {"panel"}));
    EXPECT_EQ(commands_of(table), "two;three;five;six;seven;eight;");
    // An integer operand is not the same as a double one.
    other.contexts[0] = {"panel", 0, value::make_int(1), false};
    table.add(other);
    other.contexts[0].operand = value::make_double(1);
    table.add(other);
    // Six bindings were left, and the two operands 1 and 1.0 add one each.
    EXPECT_EQ(table.bindings().size(), 8u);
    EXPECT_EQ(check_key_binding_table(table), "");
}

TEST(key_binding_table, the_shown_binding_prefers_one_without_conditions) {
    key_binding_table table;
    table.add(binding('a', "save"));
    table.add(binding('b', "save", {"panel"}));
    table.add(binding('c', "find {}"));
    table.add(binding('d', "find"));
    table.add(binding('e', "only_guarded", {"x"}));
    table.add(binding('f', "only_guarded", {"y"}));
    struct row {
        char const* command;
        int32_t key;  // 0: none
    };
    // "save" gives 'a' though 'b' came later, as 'b' has a condition; "only_guarded" has just
    // conditional bindings, and the last of them wins. The text is compared whole: "find {}" and
    // "find" are different commands, and "sav" finds nothing.
    for (row const& r : {row{"save", 'a'}, row{"find {}", 'c'}, row{"find", 'd'}, row{"only_guarded", 'f'},
                         row{"sav", 0}, row{"save {}", 0}, row{"", 0}}) {
        EXPECT_EQ(found_key(&table, r.command), r.key) << r.command;
        // The second lookup has to repeat the first, also where the answer was that there is no
        // binding.
        EXPECT_EQ(found_key(&table, r.command), r.key) << r.command << " (cached)";
    }
}

// Each lookup fills the cache before the next change, so an answer kept too long would show up as
// the earlier key.
TEST(key_binding_table, every_change_empties_the_cache) {
    key_binding_table table;
    table.add(binding('a', "exit"));
    EXPECT_EQ(found_key(&table, "exit"), 'a');
    table.add(binding('b', "exit"));
    EXPECT_EQ(found_key(&table, "exit"), 'b');
    key_binding_table other;
    other.add(binding('c', "exit"));
    table.add_all(other);
    EXPECT_EQ(found_key(&table, "exit"), 'c');
    uint64_t const before = table.changes();
    table.clear();
    EXPECT_GT(table.changes(), before);
    EXPECT_EQ(found_key(&table, "exit"), 0);
    EXPECT_TRUE(table.bindings().empty());
}

TEST(key_binding_table, add_all_copies_in_order_and_replaces_equal_bindings) {
    key_binding_table defaults, user, combined;
    defaults.add(binding('a', "one"));
    defaults.add(binding('b', "two"));
    user.add(binding('a', "mine"));
    user.add(binding('c', "three", {"panel"}));
    combined.add_all(defaults);
    combined.add_all(user);
    // "mine" has the key of "one" and replaces it at the end, behind "two".
    EXPECT_EQ(commands_of(combined), "two;mine;three;");
    // The combined strings are copies: refilling a source leaves them valid.
    user.clear();
    user.add(binding('z', std::string(100, 'q')));
    defaults.clear();
    EXPECT_EQ(commands_of(combined), "two;mine;three;");
    EXPECT_EQ(combined.bindings()[2].contexts[0].key, "panel");
    // Adding a table to itself changes nothing.
    combined.add_all(combined);
    EXPECT_EQ(commands_of(combined), "two;mine;three;");
    // Copied into an empty table and added again, the counts of keys follow.
    key_binding_table copy;
    copy.add_all(combined);
    copy.add_all(combined);
    EXPECT_EQ(commands_of(copy), "two;mine;three;");
    copy.find_binding_for_command("mine");
    EXPECT_EQ(check_key_binding_table(copy), "");
    EXPECT_EQ(check_key_binding_table(combined), "");
}

TEST(key_binding_table, assign_replaces_the_bindings_with_copies) {
    key_binding_table source, table;
    table.add(binding('x', "old", {"panel"}));
    table.add(binding('y', std::string(40, 'o')));
    table.add(binding('w', "oldest"));
    source.add(binding('a', "one", {"sidebar"}));
    source.add(binding('b', std::string(30, 'q')));
    // Puts "old" into the cache, so that its absence later shows that assign() drops cached
    // answers too.
    EXPECT_EQ(found_key(&table, "old"), 'x');
    uint64_t const before = table.changes();
    table.assign(source);
    EXPECT_GT(table.changes(), before);
    EXPECT_EQ(commands_of(table), "one;" + std::string(30, 'q') + ";");
    EXPECT_EQ(found_key(&table, "old"), 0);
    EXPECT_EQ(table.bindings()[0].contexts[0].key, "sidebar");
    source.clear();
    source.add(binding('z', "refilled"));
    EXPECT_EQ(commands_of(table), "one;" + std::string(30, 'q') + ";");
    // Assigning a table to itself must not empty it before the copy is made.
    table.assign(table);
    EXPECT_EQ(table.bindings().size(), 2u);
    EXPECT_EQ(check_key_binding_table(table), "");
}

}  // namespace
