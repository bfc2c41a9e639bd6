#pragma once
// The five elements of the status bar's right-hand side, in the order of
// their columns: spell check count, encoding, line endings, indentation and
// syntax of the active text sheet.

#include <vector>

#include "app/window/status_bar/status_bar_element.h"

class spell_check_element final : public view_status_bar_element {
public:
    std::string text() const override;
    char const* menu_file() const override { return nullptr; }
    char const* visibility_setting() const override { return "show_spelling_errors"; }
    void watch_view(TextBufferView& view) override;
};

class encoding_element final : public view_status_bar_element {
public:
    std::string text() const override;
    char const* menu_file() const override { return "Encoding.corvane-menu"; }
    char const* visibility_setting() const override { return "show_encoding"; }
    void watch_view(TextBufferView& view) override;
};

class line_ending_element final : public view_status_bar_element {
public:
    std::string text() const override;
    char const* menu_file() const override { return "Line Endings.corvane-menu"; }
    char const* visibility_setting() const override { return "show_line_endings"; }
    void watch_view(TextBufferView& view) override;
};

class indentation_element final : public view_status_bar_element {
public:
    std::string text() const override;
    char const* menu_file() const override { return "Indentation.corvane-menu"; }
    char const* visibility_setting() const override { return "show_indentation"; }
    void watch_view(TextBufferView& view) override;
};

class syntax_element final : public view_status_bar_element {
public:
    std::string text() const override;
    char const* menu_file() const override { return "Syntax.corvane-menu"; }
    char const* visibility_setting() const override { return "show_syntax"; }
    void watch_view(TextBufferView& view) override;
};

// New elements, no subscriber yet: the first subscriber's leaving destroys
// each.
std::vector<view_status_bar_element*> make_status_bar_elements();
