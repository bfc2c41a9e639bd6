#pragma once
// A catalogue over the fixture packages with a settings loader and a menu
// registry that records the last tree it was given.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/settings_loader.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace catalogue_test {

struct recording_menus final : menu_registry {
    void set_named_menu(substring name, std::unique_ptr<menu_item> given,
                        std::unique_ptr<memory_arena> given_arena) override {
        last_name = name.str();
        tree = std::move(given);
        arena = std::move(given_arena);
        ++sets;
    }
    std::string last_name;
    std::unique_ptr<menu_item> tree;
    std::unique_ptr<memory_arena> arena;
    int sets = 0;
};

class catalogue_fixture : public ::testing::Test {
protected:
    catalogue_fixture() { resources.add_fixtures(); }
    SyntaxCatalogue& start() {
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, &settings, &menus);
        return *catalogue;
    }
    // The loader goes last: the settings loader and the catalogue unregister
    // from it.
    loader resources;
    settings_loader settings{&resources, nullptr};
    recording_menus menus;
    std::unique_ptr<SyntaxCatalogue> catalogue;
};

}  // namespace catalogue_test
