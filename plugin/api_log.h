#pragma once
// The diagnostic logging switches that plug-in requests flip: commands run
// by the window aspects, key and character input, the control tree under the
// pointer, and paint statistics. Any thread.

#include <atomic>

inline std::atomic<bool> api_log_commands_flag{false};
inline std::atomic<bool> api_log_input_flag{false};
inline std::atomic<bool> api_log_control_tree_flag{false};
inline std::atomic<bool> api_log_fps_flag{false};

inline void api_log_commands(bool on) { api_log_commands_flag.store(on, std::memory_order_relaxed); }
inline bool api_get_log_commands() { return api_log_commands_flag.load(std::memory_order_relaxed); }
inline void api_log_input(bool on) { api_log_input_flag.store(on, std::memory_order_relaxed); }
inline void api_log_control_tree(bool on) { api_log_control_tree_flag.store(on, std::memory_order_relaxed); }
inline void api_log_fps(bool on) { api_log_fps_flag.store(on, std::memory_order_relaxed); }
inline bool api_get_log_fps() { return api_log_fps_flag.load(std::memory_order_relaxed); }

// Result lookups (build and find output) log what their patterns find.
inline std::atomic<bool> api_log_result_regex_flag{false};
inline void api_log_result_regex(bool on) { api_log_result_regex_flag.store(on, std::memory_order_relaxed); }
inline bool api_get_log_result_regex() { return api_log_result_regex_flag.load(std::memory_order_relaxed); }

// Choosing a build logs the actions it weighed.
inline std::atomic<bool> api_log_build_systems_flag{false};
inline void api_log_build_systems(bool on) { api_log_build_systems_flag.store(on, std::memory_order_relaxed); }
inline bool api_get_log_build_systems() { return api_log_build_systems_flag.load(std::memory_order_relaxed); }
