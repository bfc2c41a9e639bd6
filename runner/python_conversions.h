#pragma once
// Conversions between the plug-in API's types and Python objects.
// convert_to_py gives a new reference, or null with a Python error set;
// convert_from_py borrows its object (null for a missing argument) and gives
// false with a Python error set. Every call needs the interpreter lock.
//
// Only .cc files of runner/ include this, and only after <Python.h>: the
// interpreter's macros must not reach any other folder.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/value.h"
#include "plugin/transport/api_records.h"

namespace runner_py {

using plugin_api::object_id;

// One reference, given up when destroyed.
class owned_py_object {
public:
    owned_py_object() = default;
    explicit owned_py_object(PyObject* object) : object_(object) {}
    owned_py_object(owned_py_object const&) = delete;
    owned_py_object& operator=(owned_py_object const&) = delete;
    ~owned_py_object() { Py_XDECREF(object_); }
    PyObject* get() const { return object_; }
    PyObject* release() {
        PyObject* o = object_;
        object_ = nullptr;
        return o;
    }
    void reset(PyObject* object) {
        Py_XDECREF(object_);
        object_ = object;
    }
    explicit operator bool() const { return object_ != nullptr; }

private:
    PyObject* object_ = nullptr;
};

// Imported through the import machinery; null with the error set after
// printing "unable to load module".
PyObject* load_module(char const* name);

// Filled once by the interpreter start-up; read under the lock.
extern PyObject* py_file_too_large_error;
extern PyObject* completion_item_type;
inline constexpr int completion_item_slot_count = 7;
extern char const* const completion_item_slot_names[completion_item_slot_count];
extern int64_t completion_item_slots[completion_item_slot_count];

// Scalars and records, to Python.
PyObject* convert_to_py(std::string const& v);
PyObject* convert_to_py(int32_t v);
PyObject* convert_to_py(uint32_t v);
PyObject* convert_to_py(int64_t v);
PyObject* convert_to_py(uint64_t v);
PyObject* convert_to_py(double v);
PyObject* convert_to_py(bool v);
PyObject* convert_to_py(std::vector<unsigned char> const& v);
PyObject* convert_to_py(value const& v);
PyObject* convert_to_py(SelectionRegion const& v);
PyObject* convert_to_py(plugin_api::api_syntax_summary const& v);
PyObject* convert_to_py(plugin_api::profile_data_t const& v);
PyObject* convert_to_py(plugin_api::context_stack_frame const& v);
PyObject* convert_to_py(plugin_api::text_change const& v);
PyObject* convert_to_py(plugin_api::symbol_region const& v);
PyObject* convert_to_py(plugin_api::symbol_location const& v);
PyObject* convert_to_py(plugin_api::symbol_location_t const& v);
PyObject* convert_to_py(plugin_api::result_with_text_t const& v);
// The class of an error kind (a new reference); None for kind 0.
PyObject* convert_to_py(plugin_api::python_exception kind);

// Scalars and records, from Python.
bool convert_from_py(PyObject* o, std::string* out);
// Integers narrow from a signed 64-bit value without a range check.
bool convert_from_py(PyObject* o, int64_t* out);
bool convert_from_py(PyObject* o, int32_t* out);
bool convert_from_py(PyObject* o, uint32_t* out);
bool convert_from_py(PyObject* o, uint64_t* out);
bool convert_from_py(PyObject* o, unsigned char* out);
bool convert_from_py(PyObject* o, double* out);
bool convert_from_py(PyObject* o, bool* out);
bool convert_from_py(PyObject* o, std::vector<unsigned char>* out);
bool convert_from_py(PyObject* o, value* out);
bool convert_from_py(PyObject* o, SelectionRegion* out);
bool convert_from_py(PyObject* o, plugin_api::profile_data_t* out);
bool convert_from_py(PyObject* o, plugin_api::overlay_item* out);
// Completion lists reach the editor only through MultiCompletionList: a
// TypeError.
bool convert_from_py(PyObject* o, plugin_api::completion_result_t* out);

// An object handle: None is 0, anything else its address, with a new
// reference that the editor hands back with event 47.
bool convert_object_id_from_py(PyObject* o, object_id* out);

// Containers, to Python.
template <typename T>
PyObject* convert_to_py(std::optional<T> const& v);
template <typename T, typename Allocator>
PyObject* convert_to_py(std::vector<T, Allocator> const& v);
template <typename A, typename B>
PyObject* convert_to_py(std::pair<A, B> const& v);
template <typename... T>
PyObject* convert_to_py(std::tuple<T...> const& v);
template <typename T>
PyObject* convert_to_py(std::map<std::string, T> const& v);
template <typename T>
PyObject* convert_to_py(plugin_api::python_result<T> const& v);

// A tuple of the converted items; null when one fails (the error stays).
template <typename... T>
PyObject* make_py_tuple(T const&... items) {
    if constexpr (sizeof...(T) == 0) {
        return PyTuple_New(0);
    } else {
        PyObject* converted[] = {convert_to_py(items)...};
        bool ok = true;
        for (PyObject* c : converted) ok = ok && c;
        if (!ok) {
            for (PyObject* c : converted) Py_XDECREF(c);
            return nullptr;
        }
        PyObject* tuple = PyTuple_New(sizeof...(T));
        for (size_t i = 0; i < sizeof...(T); ++i) PyTuple_SET_ITEM(tuple, i, converted[i]);
        return tuple;
    }
}

template <typename T>
PyObject* convert_to_py(std::optional<T> const& v) {
    if (!v) Py_RETURN_NONE;
    return convert_to_py(*v);
}

template <typename T, typename Allocator>
PyObject* convert_to_py(std::vector<T, Allocator> const& v) {
    owned_py_object list(PyList_New(Py_ssize_t(v.size())));
    for (size_t i = 0; i < v.size(); ++i) {
        PyObject* item = convert_to_py(v[i]);
        if (!item) return nullptr;
        PyList_SET_ITEM(list.get(), Py_ssize_t(i), item);
    }
    return list.release();
}

template <typename A, typename B>
PyObject* convert_to_py(std::pair<A, B> const& v) {
    return make_py_tuple(v.first, v.second);
}

template <typename... T>
PyObject* convert_to_py(std::tuple<T...> const& v) {
    return std::apply([](T const&... items) { return make_py_tuple(items...); }, v);
}

template <typename T>
PyObject* convert_to_py(std::map<std::string, T> const& v) {
    owned_py_object dict(PyDict_New());
    for (auto const& [key, item] : v) {
        owned_py_object k(convert_to_py(key));
        owned_py_object i(convert_to_py(item));
        if (!k || !i || PyDict_SetItem(dict.get(), k.get(), i.get()) != 0) return nullptr;
    }
    return dict.release();
}

template <typename T>
PyObject* convert_to_py(plugin_api::python_result<T> const& v) {
    if (v.error != plugin_api::python_exception::none) return convert_to_py(v.error);
    return convert_to_py(v.value);
}

// Containers, from Python.
bool sequence_of_size(PyObject* o, Py_ssize_t size, char const* message);

template <typename T, typename Allocator>
bool convert_from_py(PyObject* o, std::vector<T, Allocator>* out);
template <typename A, typename B>
bool convert_from_py(PyObject* o, std::pair<A, B>* out);
template <typename... T>
bool convert_from_py(PyObject* o, std::tuple<T...>* out);
template <typename T>
bool convert_from_py(PyObject* o, std::map<std::string, T>* out);

template <typename T>
bool convert_from_py(PyObject* o, std::optional<T>* out) {
    if (o == Py_None) {
        out->reset();
        return true;
    }
    out->emplace();
    return convert_from_py(o, &**out);
}

template <typename T, typename Allocator>
bool convert_from_py(PyObject* o, std::vector<T, Allocator>* out) {
    if (!o) {
        PyErr_SetString(PyExc_TypeError, "Sequence required");
        return false;
    }
    Py_ssize_t const size = PyObject_Size(o);
    if (size < 0) return false;
    out->clear();
    out->resize(size_t(size));
    for (Py_ssize_t i = 0; i < size; ++i) {
        owned_py_object item(PySequence_GetItem(o, i));
        if (!item || !convert_from_py(item.get(), &(*out)[size_t(i)])) return false;
    }
    return true;
}

// The object handle of a command pair is taken like any other.
inline bool convert_pair_first(PyObject* o, object_id* out) { return convert_object_id_from_py(o, out); }
template <typename T>
bool convert_pair_first(PyObject* o, T* out) {
    return convert_from_py(o, out);
}

template <typename A, typename B>
bool convert_from_py(PyObject* o, std::pair<A, B>* out) {
    if (!sequence_of_size(o, 2, "Sequence must contain 2 values")) return false;
    owned_py_object first(PySequence_GetItem(o, 0));
    if (!first || !convert_pair_first(first.get(), &out->first)) return false;
    owned_py_object second(PySequence_GetItem(o, 1));
    return second && convert_from_py(second.get(), &out->second);
}

template <typename... T, size_t... I>
bool convert_tuple_items(PyObject* o, std::tuple<T...>* out, std::index_sequence<I...>) {
    auto item = [o](Py_ssize_t i, auto* target) {
        owned_py_object element(PySequence_GetItem(o, i));
        return element && convert_from_py(element.get(), target);
    };
    return (item(Py_ssize_t(I), &std::get<I>(*out)) && ...);
}

// The protocol's triples.
template <typename... T>
bool convert_from_py(PyObject* o, std::tuple<T...>* out) {
    static_assert(sizeof...(T) == 3);
    if (!sequence_of_size(o, 3, "Sequence must contain 3 values")) return false;
    return convert_tuple_items(o, out, std::index_sequence_for<T...>());
}

template <typename T>
bool convert_from_py(PyObject* o, std::map<std::string, T>* out) {
    owned_py_object items(o ? PyMapping_Items(o) : nullptr);
    if (!items) {
        PyErr_Clear();
        PyErr_SetString(PyExc_TypeError, "Mapping required");
        return false;
    }
    Py_ssize_t const size = PyList_GET_SIZE(items.get());
    for (Py_ssize_t i = 0; i < size; ++i) {
        PyObject* entry = PyList_GET_ITEM(items.get(), i);
        std::string key;
        T item{};
        if (!convert_from_py(PyTuple_GET_ITEM(entry, 0), &key)) return false;
        if (!convert_from_py(PyTuple_GET_ITEM(entry, 1), &item)) return false;
        out->emplace(std::move(key), std::move(item));
    }
    return true;
}

}  // namespace runner_py
