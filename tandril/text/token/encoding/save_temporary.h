#pragma once
// The temporary files a save writes before it replaces its target. Each is
// named after its target, ".<name>.<16 hex digits>.corv-tmp", so that a save
// can find and remove the copies that a killed save of the same file left.

#include <cstdio>
#include <string>

#include "core/substring.h"

// A new file "<folder>/.<target_name>.<random>.corv-tmp", created exclusively
// and readable by the owner alone, or null with errno set when none could be
// made. A folder whose files ignore the permissions asked for fails with
// EPERM (and a log line), as a folder that cannot take a private file.
FILE* make_temporary_file(char const* folder, substring target_name, std::string* name);

// Whether `name` is a temporary file of the target named `target_name`.
bool is_temporary_of(substring name, substring target_name);

// Removes from `folder` the temporaries of `target_name` that are regular
// files of ours last written more than a minute ago: a save that is still
// running writes its own far more often than that.
void remove_stale_temporaries(char const* folder, substring target_name);

// A new private folder to stage an administrator copy in: under the user's
// runtime folder (XDG_RUNTIME_DIR, when it is a folder of ours that nobody
// else may enter), else under /tmp. Empty with errno set on failure.
std::string make_staging_folder();
