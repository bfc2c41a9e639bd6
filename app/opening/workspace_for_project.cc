/*
 * Derives a project's workspace path, "a/b.corvane-project" giving "a/b.corvane-workspace", and
 * creates the file only if stat cannot find it, so an existing one is kept.
 */
#include "app/opening/workspace_for_project.h"

#include <sys/stat.h>

#include "core/log.h"
#include "core/path_functions.h"
#include "core/write_file.h"

std::string workspace_for_project(substring project_path) {
    std::string path = with_extension(project_path, "corvane-workspace");
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && !write_file(path.c_str(), "{}", 2, 0))
        log_helper() << "Unable to create workspace " << path;
    return path;
}
