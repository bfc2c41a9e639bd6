#include "tandril/text/token/encoding/save_services.h"

#include <unistd.h>

#include "platform/administrator_copy_file.h"

int save_services::sync_file(int fd) { return fsync(fd); }

bool save_services::administrator_copy(char const* source, char const* target, file_identity const& expected,
                                       std::string* message) {
    return administrator_copy_file(source, target, expected, message);
}

save_services& save_services::system() {
    static save_services services;
    return services;
}
