#pragma once
// Whole-file writes.

// Flags of write_file. Callers that write user data pass both.
constexpr unsigned int write_file_fsync = 1;    // flush to the disk before reporting success
constexpr unsigned int write_file_atomic = 2;   // readers see the old or the new file, never a mix
constexpr unsigned int write_file_private = 4;  // with write_file_atomic: a new file is for the owner alone
// With write_file_atomic: a target the caller may not write is refused, as a
// plain write refuses it, although the rename could replace it.
constexpr unsigned int write_file_keep_read_only = 8;

// Writes `size` bytes as the file's whole content; true when every byte was
// written (and synced, with write_file_fsync).
//
// Without write_file_atomic the file is truncated and written in place, and
// a failed write leaves what was written. With it the bytes go to a new
// temporary file beside the target (".<pid in hex><attempt>.tmp", created
// exclusively, readable by the owner alone until it is complete), which then
// takes the target's permission bits (or those of a new file, 0600 with
// write_file_private) and is renamed over it; on failure the target is untouched and the temporary file is
// removed. An atomic write needs an absolute target path.
bool write_file(char const* path, void const* data, unsigned long size, unsigned int flags);
