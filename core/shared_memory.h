#pragma once
// Named POSIX shared-memory segments: "/" followed by a name, mapped
// read-write and shared. Failures leave the handle {null, 0} and put a short
// text in *error.

#include <sys/stat.h>

#include <string>

struct shm_handle {
    void* address = nullptr;
    unsigned long size = 0;
};

// Makes a new segment of `size` zero bytes, readable and writable by its
// owner only; fails with "Already exists" when the name is taken.
shm_handle create_shared_memory(char const* name, unsigned long size, std::string* error);
// Maps `size` bytes of an existing segment; a segment shorter than that is
// refused ("Too small"), since touching a page past its end would kill us,
// and so is one that another user owns or may reach ("Not our channel"):
// its owner could read and forge what passes through it.
shm_handle open_shared_memory(char const* name, unsigned long size, std::string* error);
void close_shared_memory(shm_handle memory);
// Removes the name; processes that have the segment mapped keep it.
void unlink_shared_memory(char const* name);

// Whether a shared object with this stat is the effective user's and
// nobody else may open it.
bool is_ours_alone(struct stat const& info);
extern char const not_our_channel[];

// The text for a failed shm_open, ftruncate or mmap, from its errno.
std::string shared_memory_error_text(int err);
