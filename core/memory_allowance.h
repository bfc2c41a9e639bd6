#pragma once
// How much more memory the process may take before the system's
// out-of-memory killer or its own limits would end it, for work that can
// refuse up front (loading a file) rather than die half-way.

#include <cstdint>

#include "core/substring.h"

// The least of what the system has available (MemAvailable), what the
// address-space and data limits leave, and what the process's memory control
// group leaves, less a quarter kept for everything else. UINT64_MAX when
// nothing could be read.
uint64_t memory_allowance();

// The pieces it reads, from the texts of their files; UINT64_MAX when absent.
// MemAvailable of /proc/meminfo, in bytes.
uint64_t mem_available_of(substring meminfo);
// The unified control group of a /proc/self/cgroup text ("0::/path"); empty
// when the process has none.
substring unified_cgroup_of(substring cgroup_list);
