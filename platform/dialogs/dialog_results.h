#pragma once
// What the desktop's dialogs hand back to their callers.

#include <cstdint>
#include <string>
#include <vector>

// The open and save dialogs take these from their callers; the GTK dialogs
// do not filter by them.
struct px_file_type {
    std::string name;
    std::vector<std::string> extensions;
};

// has_value is false when the user cancelled. Paths in GTK's order.
struct path_list_result {
    bool has_value = false;
    std::vector<std::string> paths;
};

// has_value is false when cancelled or when GTK gave no file name.
struct path_result {
    bool has_value = false;
    std::string path;
};

// The unsaved-changes and yes/no/cancel answers: the save (yes) button is
// yes, the close-without-saving (no) button is no.
using dialog_answer = int32_t;
inline constexpr dialog_answer dialog_cancel = 0;
inline constexpr dialog_answer dialog_yes = 1;
inline constexpr dialog_answer dialog_no = 2;

// has_size is always true in a result with a value; size is 0 when the
// chosen size is outside 4..100 points.
struct font_result {
    bool has_value = false;
    std::string family;
    bool has_size = false;
    int32_t size = 0;
};

using px_path_list_callback = void (*)(path_list_result const& result, void* user_data);
using px_path_callback = void (*)(path_result const& result, void* user_data);
using px_answer_callback = void (*)(dialog_answer answer, void* user_data);
using px_confirmation_callback = void (*)(bool confirmed, void* user_data);
