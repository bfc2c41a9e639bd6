/*
 * Starts the 3.3 runner's interpreter from one joined search path and prepares it for plug-ins.
 * The built-in module has to be registered before the start. The Python calls then run while this
 * thread still holds the interpreter lock, which is let go last.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "runner/init_python33.h"

#include <string>

#include "core/application_paths.h"
#include "core/file_operations.h"
#include "core/path_functions.h"
#include "core/wide_string.h"
#include "runner/corvane_api_module.h"
#include "runner/init_python.h"
#include "runner/py33_start.h"
#include "runner/py_call.h"
#include "runner/python_search_path.h"
#include "runner/python_stdlib_paths.h"

namespace {

// The 3.11 standard library stands before the six entries, where the 3.3
// runner's own zip would provide it.
std::string joined_search_path() {
    std::string joined;
    // Puts the separator before each entry but the first, so a and b give a:b.
    auto append = [&joined](std::string const& entry) {
        if (!joined.empty()) joined += ':';
        joined += entry;
    };
    for (char const* folder : python_stdlib_folders) append(normalized_native_path(folder));
    for (std::string const& entry : python33_search_path()) append(entry);
    return joined;
}

char const certificate_snippet[] =
    "import os\n"
    "if not os.environ.get('SSL_CERT_FILE'):\n"
    "    import certifi\n"
    "    os.environ['SSL_CERT_FILE'] = certifi.where()\n";

}  // namespace

void init_python33() {
    PyImport_AppendInittab("corvane_api", &init_corvane_api);
    std::wstring const search_path = convert_utf8_to_wstring(substring(joined_search_path()));
    set_current_directory(branch_path(substring(get_executable_fname())).str().c_str());
    start_python33(search_path);
    import_corvane();
    runner_py::py_call("corvane_plugin", "set_override_path", convert_to_native_path(get_packages_path()));
    // An exception in the snippet is printed and cleared, so a missing certifi does not stop the
    // start.
    PyRun_SimpleStringFlags(certificate_snippet, nullptr);
    PyEval_SaveThread();
}
