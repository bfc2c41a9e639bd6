#pragma once
// The session files in the state folder: the names of the five and the
// path of one.

#include <string>

inline constexpr char session_file[] = "Session.corvane_session";
inline constexpr char auto_save_session_file[] = "Auto Save Session.corvane_session";
inline constexpr char auto_save_temp_session_file[] = "Auto Save Temp Session.corvane_session";
inline constexpr char backup_session_file[] = "Backup Session.corvane_session";
inline constexpr char backup_auto_save_session_file[] = "Backup Auto Save Session.corvane_session";

inline std::string session_path(std::string const& state_folder, char const* name) {
    return state_folder + "/" + name;
}
