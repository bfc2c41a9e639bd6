# Oniguruma, for every target that calls it. libonig also exports the POSIX
# names regcomp and regexec; the sanitizers' interceptors then pair its
# regcomp with the C library's regexec, and a death test's regex match hangs.
# Naming the C library first keeps the POSIX names on the C library's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ONIGURUMA REQUIRED IMPORTED_TARGET oniguruma)
add_library(oniguruma INTERFACE)
target_link_libraries(oniguruma INTERFACE c PkgConfig::ONIGURUMA)
