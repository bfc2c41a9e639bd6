/*
 * Starts the interpreter from a hand-filled PyConfig; a failing step clears the configuration and
 * exits inside must(), so the code after it can assume success.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "runner/py33_start.h"

#include <vector>

namespace {

// A failed status ends the process, as 3.3's fatal error did.
void must(PyStatus status, PyConfig* config) {
    if (!PyStatus_Exception(status)) return;
    PyConfig_Clear(config);
    Py_ExitStatusException(status);
}

// Empty parts are kept: "/a::/b" gives "/a", "" and "/b", and an empty path gives one empty entry.
std::vector<std::wstring> split_path(std::wstring const& path) {
    std::vector<std::wstring> entries;
    size_t begin = 0;
    for (;;) {
        size_t const end = path.find(L':', begin);
        entries.push_back(path.substr(begin, end - begin));
        if (end == std::wstring::npos) return entries;
        begin = end + 1;
    }
}

}  // namespace

void start_python33(std::wstring const& search_path) {
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.parse_argv = 0;
    config.use_environment = 0;
    config.site_import = 0;
    config.user_site_directory = 0;
    config.write_bytecode = 0;
    config.install_signal_handlers = 0;
    config.optimization_level = 0;
    for (std::wstring const& entry : split_path(search_path)) {
        must(PyWideStringList_Append(&config.module_search_paths, entry.c_str()), &config);
    }
    // Without this flag Python would compute a search path of its own in place of the list.
    config.module_search_paths_set = 1;
    must(Py_InitializeFromConfig(&config), &config);
    PyConfig_Clear(&config);
}
