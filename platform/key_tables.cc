/*
 * Translates X keysyms and hardware keycodes to the editor's key codes, and special key codes back
 * to keysyms. Two constant tables hold the pairs; each public function builds a hash map from one
 * of them at its first call and answers from that map from then on. Both directions between
 * keysyms and codes come from keyval_table, so a row added there can change both. A miss gives 0,
 * which no row holds on either side, so callers can tell it from a match.
 */
#include "platform/key_tables.h"

#include <utility>

#include "core/basic_hash_set.h"
#include "platform/interfaces/key_codes.h"

namespace {

using namespace key_codes;

struct table_entry {
    // A keysym in keyval_table, a hardware keycode in hardware_table; the two number ranges
    // overlap, so the maps must stay separate.
    uint32_t from;
    // Negative for special keys, whose base sets the top bit, and positive for characters. Must
    // not be 0, which reads as not found.
    int32_t to;
};

// X keysym values, named on each line.
constexpr table_entry keyval_table[] = {
    {0xFFE3, ctrl},  // Control_L
    {0xFFE4, ctrl},  // Control_R
    {0xFFE1, shift},  // Shift_L
    {0xFFE2, shift},  // Shift_R
    {0xFFE9, alt},  // Alt_L
    {0xFFEA, alt},  // Alt_R
    {0xFFEB, super},  // Super_L
    {0xFFEC, super},  // Super_R
    {0xFFFF, delete_key},  // Delete
    {0xFF9F, delete_key},  // KP_Delete
    {0xFF08, backspace},  // BackSpace
    {0xFF0D, enter},  // Return
    {0xFF63, insert},  // Insert
    {0xFF9E, insert},  // KP_Insert
    {0xFF09, tab},  // Tab
    {0xFE20, tab},  // ISO_Left_Tab
    {0xFF1B, escape},  // Escape
    {0x0020, space},  // space
    {0xFF55, pageup},  // Prior
    {0xFF9A, pageup},  // KP_Page_Up
    {0xFF56, pagedown},  // Next
    {0xFF9B, pagedown},  // KP_Page_Down
    {0xFF50, home},  // Home
    {0xFF95, home},  // KP_Home
    {0xFF57, end},  // End
    {0xFF9C, end},  // KP_End
    {0xFF51, left},  // Left
    {0x08FB, left},  // leftarrow
    {0xFF96, left},  // KP_Left
    {0xFF53, right},  // Right
    {0x08FD, right},  // rightarrow
    {0xFF98, right},  // KP_Right
    {0xFF52, up},  // Up
    {0x08FC, up},  // uparrow
    {0xFF97, up},  // KP_Up
    {0xFF54, down},  // Down
    {0x08FE, down},  // downarrow
    {0xFF99, down},  // KP_Down
    {0xFF13, pause},  // Pause
    {0xFF67, context_menu},  // Menu
    {0xFFB0, keypad(0)}, {0xFFB1, keypad(1)}, {0xFFB2, keypad(2)}, {0xFFB3, keypad(3)},  // KP_0 ..
    {0xFFB4, keypad(4)}, {0xFFB5, keypad(5)}, {0xFFB6, keypad(6)}, {0xFFB7, keypad(7)},
    {0xFFB8, keypad(8)}, {0xFFB9, keypad(9)},  // .. KP_9
    {0xFFAF, keypad_divide},  // KP_Divide
    {0xFFAA, keypad_multiply},  // KP_Multiply
    {0xFFAD, keypad_minus},  // KP_Subtract
    {0xFFAB, keypad_plus},  // KP_Add
    {0xFF8D, keypad_enter},  // KP_Enter
    {0xFFAE, keypad_period},  // KP_Decimal
    {0xFFBE, function_key(1)},  {0xFFBF, function_key(2)},  {0xFFC0, function_key(3)},  // F1 ..
    {0xFFC1, function_key(4)},  {0xFFC2, function_key(5)},  {0xFFC3, function_key(6)},
    {0xFFC4, function_key(7)},  {0xFFC5, function_key(8)},  {0xFFC6, function_key(9)},
    {0xFFC7, function_key(10)}, {0xFFC8, function_key(11)}, {0xFFC9, function_key(12)},
    {0xFFCA, function_key(13)}, {0xFFCB, function_key(14)}, {0xFFCC, function_key(15)},
    {0xFFCD, function_key(16)}, {0xFFCE, function_key(17)}, {0xFFCF, function_key(18)},
    {0xFFD0, function_key(19)}, {0xFFD1, function_key(20)}, {0xFFD2, function_key(21)},
    {0xFFD3, function_key(22)}, {0xFFD4, function_key(23)}, {0xFFD5, function_key(24)},  // .. F24
    {0x1008FF57, copy},  // XF86Copy
    {0x1008FF58, cut},  // XF86Cut
    {0x1008FF6D, paste},  // XF86Paste
    {0xFF65, undo},  // Undo
    {0xFF66, redo},  // Redo
    {0xFF68, find},  // Find
    {0xFF69, cancel},  // Cancel
    {0x1008FF26, back},  // XF86Back
    {0x1008FF27, forward},  // XF86Forward
    {0x1008FF28, stop},  // XF86Stop
    {0x1008FF29, refresh},  // XF86Refresh
    {0x1008FF68, open},  // XF86New
    {0x1008FF56, close},  // XF86Close
    {0x1008FF77, save},  // XF86Save
    {0x1008FF73, reload},  // XF86Reload
    {0xFF60, key_codes::select},  // Select
};

// Keyed by the number alone, not by the active layout: 38 gives 'a' whatever that key would type.
// Letters are listed in lower case because a character key's code is its unshifted character. The
// space bar gives the special code key_codes::space, as in keyval_table, not ' '.
constexpr table_entry hardware_table[] = {
    {38, 'a'}, {56, 'b'}, {54, 'c'}, {40, 'd'}, {26, 'e'}, {41, 'f'}, {42, 'g'}, {43, 'h'}, {31, 'i'},
    {44, 'j'}, {45, 'k'}, {46, 'l'}, {58, 'm'}, {57, 'n'}, {32, 'o'}, {33, 'p'}, {24, 'q'}, {27, 'r'},
    {39, 's'}, {28, 't'}, {30, 'u'}, {55, 'v'}, {25, 'w'}, {53, 'x'}, {29, 'y'}, {52, 'z'},
    {19, '0'}, {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},
    {18, '9'},
    {49, '`'}, {51, '\\'}, {34, '['}, {35, ']'}, {59, ','}, {21, '='}, {20, '-'}, {60, '.'}, {48, '\''},
    {47, ';'}, {61, '/'},
    {94, 0xA7}, {97, 0x308D}, {132, 0xA5},  // section sign, hiragana ro, yen sign
    {22, backspace}, {23, tab}, {36, enter}, {65, space}, {9, escape}, {119, delete_key}, {118, insert},
    {110, home}, {115, end}, {112, pageup}, {117, pagedown}, {111, up}, {116, down}, {113, left},
    {114, right},
    {37, ctrl}, {105, ctrl}, {50, shift}, {62, shift}, {64, alt}, {108, alt}, {133, super}, {134, super},
    {135, context_menu},
    {90, keypad(0)}, {87, keypad(1)}, {88, keypad(2)}, {89, keypad(3)}, {83, keypad(4)}, {84, keypad(5)},
    {85, keypad(6)}, {79, keypad(7)}, {80, keypad(8)}, {81, keypad(9)},
    {86, keypad_plus}, {82, keypad_minus}, {63, keypad_multiply}, {106, keypad_divide}, {91, keypad_period},
    {104, keypad_enter}, {125, keypad_equals},
    {67, function_key(1)}, {68, function_key(2)}, {69, function_key(3)}, {70, function_key(4)},
    {71, function_key(5)}, {72, function_key(6)}, {73, function_key(7)}, {74, function_key(8)},
    {75, function_key(9)}, {76, function_key(10)}, {95, function_key(11)}, {96, function_key(12)},
    {191, function_key(13)}, {192, function_key(14)}, {193, function_key(15)}, {194, function_key(16)},
    {195, function_key(17)}, {196, function_key(18)}, {197, function_key(19)}, {198, function_key(20)},
    {199, function_key(21)}, {200, function_key(22)}, {201, function_key(23)}, {202, function_key(24)},
    {127, pause},
    {166, browser_back}, {167, browser_forward}, {181, browser_refresh}, {136, browser_stop},
    {225, browser_search}, {164, browser_favorites}, {180, browser_home},
    {137, redo}, {141, copy}, {145, cut}, {144, find}, {142, open}, {143, paste}, {139, undo},
    {140, key_codes::select},
};

// Lets the set act as a map: only the first half of a pair is hashed and compared, so two pairs
// with the same key count as one entry whatever their values.
template <class K, class V>
struct integer_key_traits {
    // Has to agree with the hash of the bare key, or a search by key would start from a different
    // place than the stored pair.
    static unsigned long hash(std::pair<K, V> const& e) { return hash(e.first); }
    // The multiplier spreads neighbouring keys such as 0xFFBE and 0xFFBF far apart. A negative key
    // code is converted to unsigned long in the same way when stored and when looked up, so both
    // hashes match.
    static unsigned long hash(K key) { return static_cast<unsigned long>(key) * 0x9E3779B97F4A7C15ull; }
    static bool equal(std::pair<K, V> const& e, std::pair<K, V> const& other) { return e.first == other.first; }
    static bool equal(std::pair<K, V> const& e, K key) { return e.first == key; }
};

template <class K, class V>
using integer_map = basic_hash_set<std::pair<K, V>, integer_key_traits<K, V>>;

// From the last entry to the first, so that the first entry of a key wins.
template <std::size_t n>
integer_map<uint32_t, int32_t> forward_map(table_entry const (&table)[n]) {
    integer_map<uint32_t, int32_t> map;
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping: with
    // n = 3 the body sees 2, 1, 0.
    for (std::size_t i = n; i-- > 0;) map.insert({table[i].from, table[i].to});
    return map;
}

// Several keysyms share one code, so row order in keyval_table decides which keysym comes back.
// For left the rows are 0xFF51, 0x08FB and 0xFF96; walking backwards stores 0xFF51 last, and it
// wins. The keysym to prefer must therefore stay first among the rows of its code.
integer_map<int32_t, uint32_t> reverse_map() {
    integer_map<int32_t, uint32_t> map;
    for (std::size_t i = std::size(keyval_table); i-- > 0;) map.insert({keyval_table[i].to, keyval_table[i].from});
    return map;
}

// K is deduced from both arguments, so the key must have exactly the map's key type; a signed key
// for an unsigned map does not compile.
template <class K, class V>
V look_up(integer_map<K, V> const& map, K key) {
    unsigned const index = map.find(key);
    // An index at or past the capacity means that the key is absent; V{} is then 0.
    return index < map.capacity() ? map.at(index).second : V{};
}

}  // namespace

int32_t special_keyval_to_key_code(uint32_t keyval) {
    // Built once, even if threads race to the first call, and read-only afterwards. Main-block
    // letters and digits have no row: 0x0061 ('a') gives 0, while 0x0020 gives the special space
    // code.
    static auto const map = forward_map(keyval_table);
    return look_up(map, keyval);
}

int32_t hardware_keycode_to_key_code(uint32_t keycode) {
    static auto const map = forward_map(hardware_table);
    return look_up(map, keycode);
}

// Not an exact inverse: 0xFF96 (KP_Left) becomes left, which comes back as 0xFF51. function_key(5)
// is special + 0x11E and gives 0xFFC2. Characters, and special codes that only hardware_table
// produces, such as keypad_equals, give 0.
uint32_t special_key_code_to_keyval(int32_t code) {
    static auto const map = reverse_map();
    return look_up(map, code);
}
