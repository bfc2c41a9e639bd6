#pragma once
// Whether every message of the project index goes to the editor's log, not
// only the important ones (failures, stuck workers). Plug-ins set and read
// it, the session keeps it, and the crawler's and the index builder's
// threads read it, so it sits below them all. Any thread.

#include <atomic>

inline std::atomic<bool> indexing_log_flag{false};

inline void set_log_indexing(bool on) { indexing_log_flag.store(on, std::memory_order_relaxed); }
inline bool log_indexing() { return indexing_log_flag.load(std::memory_order_relaxed); }
