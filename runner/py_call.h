#pragma once
// The one way the runner calls Python by name: a function of a module or a
// method of an object, with converted arguments, under the interpreter lock
// taken for the call alone. A Python exception never leaves here: it is
// printed, and a call with a result gives the result's default (or what was
// converted before the conversion failed). An attribute that is not callable
// is skipped silently.
//
// Only .cc files of runner/ include this, after <Python.h>.

#include "runner/python_conversions.h"

namespace runner_py {

// Holds the interpreter lock for its lifetime; may nest.
class python_lock {
public:
    python_lock() : state_(PyGILState_Ensure()) {}
    ~python_lock() { PyGILState_Release(state_); }
    python_lock(python_lock const&) = delete;
    python_lock& operator=(python_lock const&) = delete;

private:
    PyGILState_STATE state_;
};

// The object behind an id; None for 0. Borrowed.
inline PyObject* object_of(object_id id) { return id ? reinterpret_cast<PyObject*>(uintptr_t(id)) : Py_None; }

// What the call returned (a new reference), or null: the attribute is
// missing (its error set), not callable, or the call raised.
template <typename... Args>
PyObject* call_attribute(PyObject* target, char const* name, Args const&... args) {
    owned_py_object attribute(PyObject_GetAttrString(target, name));
    if (!attribute || !PyCallable_Check(attribute.get())) return nullptr;
    owned_py_object arguments(make_py_tuple(args...));
    if (!arguments) return nullptr;
    return PyObject_CallObject(attribute.get(), arguments.get());
}

// A returned object handed on with a reference of its own.
inline bool convert_result(PyObject* o, PyObject** out) {
    Py_INCREF(o);
    *out = o;
    return true;
}
template <typename R>
bool convert_result(PyObject* o, R* out) {
    return convert_from_py(o, out);
}

template <typename R, typename... Args>
R call_for_result(PyObject* target, char const* name, Args const&... args) {
    R result{};
    if (target) {
        owned_py_object returned(call_attribute(target, name, args...));
        if (PyErr_Occurred()) PyErr_Print();
        if (returned) convert_result(returned.get(), &result);
    }
    if (PyErr_Occurred()) PyErr_Print();
    return result;
}

template <typename... Args>
void call_dropping_result(PyObject* target, char const* name, Args const&... args) {
    if (target) owned_py_object(call_attribute(target, name, args...));
    if (PyErr_Occurred()) PyErr_Print();
}

template <typename... Args>
void py_call(char const* module, char const* function, Args const&... args) {
    python_lock lock;
    owned_py_object m(load_module(module));
    call_dropping_result(m.get(), function, args...);
}

template <typename R, typename... Args>
R py_call_return(char const* module, char const* function, Args const&... args) {
    python_lock lock;
    owned_py_object m(load_module(module));
    return call_for_result<R>(m.get(), function, args...);
}

template <typename... Args>
void py_obj_call(object_id object, char const* method, Args const&... args) {
    python_lock lock;
    call_dropping_result(object_of(object), method, args...);
}

template <typename R, typename... Args>
R py_obj_call_return(object_id object, char const* method, Args const&... args) {
    python_lock lock;
    return call_for_result<R>(object_of(object), method, args...);
}

inline bool py_has_attr(object_id object, char const* name) {
    python_lock lock;
    return PyObject_HasAttrString(object_of(object), name) != 0;
}

}  // namespace runner_py
