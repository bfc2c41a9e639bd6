/*
 * Keeps one folder string for the whole process, replaced by the setter and copied out by the
 * getter.
 */
#include "core/default_directory.h"

namespace {

std::string& default_directory() {
    // Never freed, so it stays usable while static objects are destroyed at exit.
    static std::string* directory = new std::string;
    return *directory;
}

}  // namespace

void set_default_directory(substring directory) { default_directory() = directory.str(); }

std::string get_default_directory() { return default_directory(); }
