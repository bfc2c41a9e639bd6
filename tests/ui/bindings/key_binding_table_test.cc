// The chord a menu shows for a command.

#include <gtest/gtest.h>

#include "ui/bindings/key_binding_table.h"

namespace {

key_binding binding(int32_t key, char const* command) {
    key_binding b;
    b.keys.push_back({key, 0, 0});
    b.command = command;
    return b;
}

TEST(key_binding_table, the_last_bare_binding_goes_before_any_with_arguments) {
    key_binding_table table;
    table.add(binding('a', "save"));
    table.add(binding('b', "save {\"async\": true}"));
    table.add(binding('c', "save_all"));
    table.add(binding('d', "save"));
    table.add(binding('e', "find {\"x\": 1}"));
    table.add(binding('f', "find {\"x\": 2}"));
    struct row {
        char const* name;
        int32_t key;  // 0: none
    };
    for (row const& r : {row{"save", 'd'}, row{"find", 'f'}, row{"save_all", 'c'}, row{"sav", 0}, row{"exit", 0}}) {
        auto const* keys = table.find_binding_for_command(r.name);
        if (r.key == 0) {
            EXPECT_EQ(keys, nullptr) << r.name;
        } else {
            ASSERT_NE(keys, nullptr) << r.name;
            EXPECT_EQ(keys->front().key, r.key) << r.name;
        }
    }
    // A binding added later is found, not a cached answer.
    table.add(binding('g', "exit"));
    ASSERT_NE(table.find_binding_for_command("exit"), nullptr);
    EXPECT_EQ(table.find_binding_for_command("exit")->front().key, 'g');
}

}  // namespace
