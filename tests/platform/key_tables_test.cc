// The keyval table checked against the X keysym values of the system's
// keysym headers, looked up by name.

#include "platform/key_tables.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/interfaces/key_codes.h"

namespace {

using namespace key_codes;

// "#define XK_Control_L 0xffe3" and "#define XF86XK_Copy 0x1008FF57", by the
// name after the prefix ("XF86" kept for the second kind).
std::map<std::string, uint32_t> read_keysyms() {
    std::map<std::string, uint32_t> keysyms;
    // Group 1 holds the optional XF86, group 2 the name and group 3 the hex digits without their
    // 0x. The copy line therefore gives the key "XF86Copy" and the control line "Control_L". A
    // define whose value is no plain hex number does not match and is left out.
    std::regex const line(R"(^#define\s+(XF86)?XK_(\w+)\s+0x([0-9A-Fa-f]+))");
    for (char const* path : {"/usr/include/X11/keysymdef.h", "/usr/include/X11/XF86keysym.h"}) {
        // A header that cannot be opened ends the read loop at once and adds nothing. With both
        // absent the map stays empty, which the tests take as their sign to skip.
        std::ifstream in(path);
        std::string text;
        std::smatch m;
        // Of two defines with the same name the first is kept, because emplace does not overwrite.
        while (std::getline(in, text))
            if (std::regex_search(text, m, line)) keysyms.emplace(m[1].str() + m[2].str(), std::stoul(m[3], nullptr, 16));
    }
    return keysyms;
}

// A keysym name in the form read_keysyms() gives it, with the key code expected for it. A code of
// 0 means that the keyval must have no mapping.
struct named_key {
    char const* keysym;
    int32_t code;
};

// Several names share one code, such as Control_L and Control_R or Delete and KP_Delete, so the
// way back from a code has to choose among them. The qualified pause, close and select would
// otherwise be ambiguous with the POSIX functions of those names, since key_codes comes in through
// a using directive.
named_key const keyval_cases[] = {
    {"Control_L", ctrl},       {"Control_R", ctrl},        {"Shift_L", shift},        {"Shift_R", shift},
    {"Alt_L", alt},            {"Alt_R", alt},             {"Super_L", super},        {"Super_R", super},
    {"Delete", delete_key},    {"KP_Delete", delete_key},  {"BackSpace", backspace},  {"Return", enter},
    {"Insert", insert},        {"KP_Insert", insert},      {"Tab", tab},              {"ISO_Left_Tab", tab},
    {"Escape", escape},        {"space", space},           {"Prior", pageup},         {"KP_Page_Up", pageup},
    {"Next", pagedown},        {"KP_Page_Down", pagedown}, {"Home", home},            {"KP_Home", home},
    {"End", end},              {"KP_End", end},            {"Left", left},            {"leftarrow", left},
    {"KP_Left", left},         {"Right", right},           {"rightarrow", right},     {"KP_Right", right},
    {"Up", up},                {"uparrow", up},            {"KP_Up", up},             {"Down", down},
    {"downarrow", down},       {"KP_Down", down},          {"Pause", key_codes::pause},          {"Menu", context_menu},
    {"KP_0", keypad(0)},       {"KP_5", keypad(5)},        {"KP_9", keypad(9)},       {"KP_Divide", keypad_divide},
    {"KP_Multiply", keypad_multiply}, {"KP_Subtract", keypad_minus}, {"KP_Add", keypad_plus},
    {"KP_Enter", keypad_enter}, {"KP_Decimal", keypad_period}, {"F1", function_key(1)},
    {"F10", function_key(10)}, {"F13", function_key(13)},  {"F24", function_key(24)}, {"XF86Copy", copy},
    {"XF86Cut", cut},          {"XF86Paste", paste},       {"Undo", undo},            {"Redo", redo},
    {"Find", find},            {"Cancel", cancel},         {"XF86Back", back},        {"XF86Forward", forward},
    {"XF86Stop", stop},        {"XF86Refresh", refresh},   {"XF86New", open},         {"XF86Close", key_codes::close},
    {"XF86Save", save},        {"XF86Reload", reload},     {"Select", key_codes::select},
    // Not in the table.
    {"a", 0},                  {"KP_Equal", 0},            {"Clear", 0},              {"Sys_Req", 0},
    {"XF86Select", 0},         {"ISO_Level3_Shift", 0},
};

TEST(key_tables, keyvals_give_the_key_codes_of_their_names) {
    auto const keysyms = read_keysyms();
    if (keysyms.empty()) GTEST_SKIP() << "no X keysym headers (package x11proto-dev)";
    for (auto const& c : keyval_cases) {
        // A name the headers lack ends the test here, before the end iterator could be
        // dereferenced.
        auto const found = keysyms.find(c.keysym);
        ASSERT_NE(found, keysyms.end()) << c.keysym;
        EXPECT_EQ(special_keyval_to_key_code(found->second), c.code) << c.keysym;
    }
    // The cases above pick out a few digits and function keys; these two loops cover the whole
    // runs, KP_0 to KP_9 and F1 to F24.
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(special_keyval_to_key_code(keysyms.at("KP_" + std::to_string(n))), keypad(n)) << n;
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(special_keyval_to_key_code(keysyms.at("F" + std::to_string(n))), function_key(n)) << n;
}

// Where several keyvals share a code, the way back must settle on one: ctrl gives Control_L and
// not Control_R, and pageup gives Prior and not KP_Page_Up.
TEST(key_tables, a_key_code_goes_back_to_its_first_keyval) {
    auto const keysyms = read_keysyms();
    if (keysyms.empty()) GTEST_SKIP() << "no X keysym headers (package x11proto-dev)";
    named_key const cases[] = {
        {"Control_L", ctrl}, {"Shift_L", shift}, {"Left", left},   {"Tab", tab},     {"Delete", delete_key},
        {"Prior", pageup},   {"Home", home},     {"KP_7", keypad(7)}, {"XF86New", open}, {"Select", key_codes::select},
    };
    for (auto const& c : cases) EXPECT_EQ(special_key_code_to_keyval(c.code), keysyms.at(c.keysym)) << c.keysym;
    // A code that no keyval leads to gives 0. browser_back is such a code, distinct from back,
    // which XF86Back maps to.
    EXPECT_EQ(special_key_code_to_keyval(keypad_equals), 0u);
    EXPECT_EQ(special_key_code_to_keyval(browser_back), 0u);
}

// Needs no headers, as it compares the two directions of the table with each other. Only code to
// keyval to code has to close: Control_R maps to ctrl, which goes back to Control_L.
TEST(key_tables, every_code_reached_back_maps_forward_again) {
    // Tries 512 codes from special upwards, so an entry added within that range is checked without
    // being listed here. Codes without a keyval give 0 and are passed over.
    for (int32_t n = 0; n < 0x200; ++n) {
        int32_t const code = special + n;
        if (uint32_t const keyval = special_key_code_to_keyval(code)) {
            EXPECT_EQ(special_keyval_to_key_code(keyval), code) << std::hex << code;
        }
    }
}

// Character keys are expected to give the character itself, as 38 gives 'a' and 19 gives '0',
// while the other keys give named codes. Two keycodes may share a code, as 37 and 105 both give
// ctrl.
TEST(key_tables, hardware_keycodes_of_the_fallback_table) {
    struct {
        uint32_t keycode;
        int32_t code;
    } const cases[] = {
        {38, 'a'},  {54, 'c'},          {52, 'z'},          {19, '0'},            {10, '1'},
        {18, '9'},  {49, '`'},          {51, '\\'},         {61, '/'},            {94, 0xA7},
        {97, 0x308D}, {132, 0xA5},      {65, space},        {119, delete_key},    {37, ctrl},
        {105, ctrl}, {135, context_menu}, {90, keypad(0)},  {81, keypad(9)},      {125, keypad_equals},
        {67, function_key(1)}, {76, function_key(10)}, {95, function_key(11)}, {96, function_key(12)},
        {191, function_key(13)}, {202, function_key(24)}, {127, key_codes::pause}, {166, browser_back},
        {225, browser_search}, {140, key_codes::select}, {139, undo},
        // Keycodes the table does not hold.
        {0, 0},     {8, 0},             {66, 0},            {203, 0},             {255, 0},
    };
    for (auto const& c : cases) EXPECT_EQ(hardware_keycode_to_key_code(c.keycode), c.code) << c.keycode;
}

}  // namespace
