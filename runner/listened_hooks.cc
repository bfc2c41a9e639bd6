#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "runner/listened_hooks.h"

#include "runner/py_call.h"

bool hook_listened(char const* hook) {
    using runner_py::owned_py_object;
    runner_py::python_lock lock;
    // Looked up, not imported: a module that failed to load takes the
    // ordinary path, which reports it.
    owned_py_object module(PyImport_GetModule(owned_py_object(PyUnicode_FromString("corvane_plugin")).get()));
    owned_py_object hooks(module ? PyObject_GetAttrString(module.get(), "_hooks") : nullptr);
    owned_py_object name(PyUnicode_InternFromString(hook));
    bool const listened = !hooks || !PyFrozenSet_CheckExact(hooks.get()) || !name ||
                          PySet_Contains(hooks.get(), name.get()) != 0;
    PyErr_Clear();
    return listened;
}
