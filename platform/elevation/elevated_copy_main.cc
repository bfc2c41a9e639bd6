// corvane_elevated_copy SOURCE TARGET IDENTITY: the step of a save that runs
// with administrator rights. It copies only into the file that was checked
// before the password was asked for (core/copy_over_checked_file.h).
// Exit status 0 when copied, 1 when misused, 2 when refused or failed.

#include <cstdio>
#include <string>

#include "core/copy_over_checked_file.h"

int main(int argc, char** argv) {
    file_identity expected;
    if (argc != 4 || !parse_file_identity(argv[3], &expected)) {
        std::fputs("usage: corvane_elevated_copy SOURCE TARGET DEVICE:INODE|new\n", stderr);
        return 1;
    }
    std::string error;
    if (copy_over_checked_file(argv[1], argv[2], expected, &error)) return 0;
    std::fprintf(stderr, "corvane_elevated_copy: %s\n", error.c_str());
    return 2;
}
