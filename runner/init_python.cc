/*
 * Configures and starts the embedded interpreter, then looks up what the runner needs from the
 * corvane module. init_python fills a PyConfig step by step and stops at the first step that
 * checked refuses. After the start it publishes the path labels, calls import_corvane and lets the
 * interpreter lock go. Errors in these later steps are printed and do not make it fail.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <structmember.h>

#include "runner/init_python.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/application_paths.h"
#include "core/file_operations.h"
#include "core/path_functions.h"
#include "core/wide_string.h"
#include "runner/corvane_api_module.h"
#include "runner/python_conversions.h"
#include "runner/python_search_path.h"

wchar_t* dupwcstr(std::string const& text) {
    std::wstring const wide = convert_utf8_to_wstring(substring(text));
    // The extra element is the terminator: a text of 3 characters takes 4. The caller releases the
    // block with std::free.
    auto* copy = static_cast<wchar_t*>(std::malloc((wide.size() + 1) * sizeof(wchar_t)));
    if (!copy) std::abort();
    std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return copy;
}

namespace {

using runner_py::owned_py_object;

// Printed and false when the status is an exception.
bool checked(PyStatus status, PyConfig* config) {
    if (!PyStatus_Exception(status)) return true;
    std::printf("Python ERROR: %s\n", status.err_msg ? status.err_msg : "");
    std::fflush(stdout);
    // Cleared here, so a caller that gets false must return without using the configuration again.
    PyConfig_Clear(config);
    return false;
}

bool set_plain(PyConfig* config, wchar_t** field, std::string const& path) {
    std::wstring const wide = convert_utf8_to_wstring(substring(convert_to_native_path(path)));
    return checked(PyConfig_SetString(config, field, wide.c_str()), config);
}

bool set_list(PyConfig* config, PyWideStringList* field, std::vector<std::string> const& entries) {
    std::vector<wchar_t*> items;
    for (std::string const& entry : entries) items.push_back(dupwcstr(entry));
    // The configuration keeps copies.
    PyStatus const status = PyConfig_SetWideStringList(config, field, Py_ssize_t(items.size()), items.data());
    // Freed before the status is looked at, so a refused list leaks nothing.
    for (wchar_t* item : items) std::free(item);
    return checked(status, config);
}

// The interpreter has no field for the path labels: they are published as
// sys._corvane_path_labels, a list of folder and label pairs.
void publish_path_labels() {
    std::vector<std::string> const labels = python_path_labels();
    owned_py_object list(runner_py::convert_to_py(labels));
    // sys takes its own reference, so the local one may go.
    if (!list || PySys_SetObject("_corvane_path_labels", list.get()) != 0) PyErr_Print();
}

// Matches the type's members by name and stores their byte offsets. On failure it leaves a Python
// error for import_corvane to print and does not assign completion_item_type, which is set only
// after the offsets have been checked.
void find_completion_item_type(PyObject* module) {
    owned_py_object type(PyObject_GetAttrString(module, "CompletionItem"));
    if (!type) {
        PyErr_Clear();
        PyErr_SetString(PyExc_ValueError, "Missing CompletionItem");
        return;
    }
    if (!PyType_Check(type.get())) {
        PyErr_SetString(PyExc_TypeError, "CompletionItem is not a type");
        return;
    }
    auto* as_type = reinterpret_cast<PyTypeObject*>(type.get());
    if (!as_type->tp_members) {
        PyErr_SetString(PyExc_TypeError, "Malformed CompletionItem, no slots");
        return;
    }
    // The member array ends with an entry whose name is null.
    for (PyMemberDef const* member = as_type->tp_members; member->name; ++member) {
        for (int i = 0; i < runner_py::completion_item_slot_count; ++i) {
            if (std::strcmp(member->name, runner_py::completion_item_slot_names[i]) == 0) {
                runner_py::completion_item_slots[i] = member->offset;
            }
        }
    }
    // An offset still at -1 belongs to a slot name that no member matched.
    for (int64_t offset : runner_py::completion_item_slots) {
        if (offset == -1) {
            PyErr_SetString(PyExc_TypeError, "Malformed CompletionItem, invalid slots");
            return;
        }
    }
    // The corvane module keeps the class alive.
    runner_py::completion_item_type = type.get();
}

}  // namespace

void import_corvane() {
    // This call prints its own exception. The import after it fetches the reference that the
    // lookups need.
    PyRun_SimpleStringFlags("import corvane\n", nullptr);
    if (PyErr_Occurred()) PyErr_Print();
    owned_py_object module(PyImport_ImportModule("corvane"));
    if (PyErr_Occurred()) PyErr_Print();
    if (!module) return;
    find_completion_item_type(module.get());
    if (PyErr_Occurred()) PyErr_Print();
    // The reference is kept for the life of the process; a missing class leaves null here.
    runner_py::py_file_too_large_error = PyObject_GetAttrString(module.get(), "FileTooLargeError");
    if (PyErr_Occurred()) PyErr_Print();
}

bool init_python(bool python33_disabled) {
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    std::string const& executable = get_executable_fname();
    if (!checked(PyConfig_SetBytesString(&config, &config.program_name, leaf_name(substring(executable)).str().c_str()),
                 &config)) {
        return false;
    }
    if (!set_list(&config, &config.module_search_paths, python_search_path(python33_disabled))) return false;
    // Without this flag Python would work out a search path of its own.
    config.module_search_paths_set = 1;
    if (!set_plain(&config, &config.executable, executable)) return false;
    if (!set_plain(&config, &config.prefix, get_data_path())) return false;
    if (!set_plain(&config, &config.exec_prefix, get_data_path())) return false;
    // Bytecode goes under the cache folder instead of into __pycache__ folders beside the sources.
    if (!set_plain(&config, &config.pycache_prefix, get_cache_path() + "/__pycache__")) return false;
    config.parse_argv = 0;
    config.site_import = 0;
    // Level 1 leaves out assert statements, so Python code run here must not depend on them.
    config.optimization_level = 1;
    config.write_bytecode = 1;
    config.user_site_directory = 0;
    config.isolated = 0;
    config.use_environment = 0;
    config.dev_mode = 0;
    config.install_signal_handlers = 1;
    if (!checked(PyConfig_Read(&config), &config)) return false;
    set_current_directory(branch_path(substring(executable)).str().c_str());
    // Built-in modules must be registered before the interpreter starts.
    PyImport_AppendInittab("corvane_api", &init_corvane_api);
    PyStatus const status = Py_InitializeFromConfig(&config);
    // A failed start leaves no thread state to print a Python error with.
    if (PyStatus_Exception(status)) return checked(status, &config);
    PyConfig_Clear(&config);
    publish_path_labels();
    import_corvane();
    // Comes last, because the two calls above need the lock that initialisation left with this
    // thread. If it were kept, other threads could not run Python.
    PyEval_SaveThread();
    return true;
}
