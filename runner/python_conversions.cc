/*
 * Converts between C++ values and Python objects in both directions; the caller has to hold the
 * interpreter lock. The convert_to_py overloads return new references, and most API records pass
 * an argument tuple to make_record, which builds an instance of the matching corvane class or
 * falls back to None. The convert_from_py overloads report failure by returning false, with the
 * reason normally left as the Python error. Integers of each width pass through one 64-bit reader,
 * and larger types are put together from the overloads for their parts.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "runner/python_conversions.h"

#include <cstdio>

#include "core/log.h"

namespace runner_py {

PyObject* py_file_too_large_error = nullptr;
PyObject* completion_item_type = nullptr;
char const* const completion_item_slot_names[completion_item_slot_count] = {
    "trigger", "annotation", "completion", "completion_format", "kind", "details", "flags"};
// Byte offsets of the slots within an instance, in the order of the names above; -1 stands for not
// yet known. The slot enum in multi_completion_list.cc indexes this array, so names, offsets and
// enum have to change together.
int64_t completion_item_slots[completion_item_slot_count] = {-1, -1, -1, -1, -1, -1, -1};

namespace {

// Returns false so that a conversion can set its error and end in one return statement.
bool fail(PyObject* type, char const* message) {
    PyErr_SetString(type, message);
    return false;
}

bool integer_from_py(PyObject* o, int64_t* out) {
    if (!o) return fail(PyExc_TypeError, "Integer required");
    long long const v = PyLong_AsLongLong(o);
    // PyLong_AsLongLong returns -1 both for the value -1 and for a failure, such as an int beyond
    // 64 bits, so the error indicator decides. An error left set from earlier would therefore make
    // a good integer fail here.
    if (PyErr_Occurred()) return false;
    *out = v;
    return true;
}

// An instance of a class of the corvane module built from the arguments;
// None when the class cannot be used (its error stays set).
PyObject* make_record(char const* class_name, PyObject* arguments) {
    // Takes over the caller's reference, so callers pass a fresh tuple and do not release it. A
    // null tuple, from arguments that could not be built, ends in None as well.
    owned_py_object args(arguments);
    owned_py_object module(load_module("corvane"));
    if (!module) Py_RETURN_NONE;
    owned_py_object type(PyObject_GetAttrString(module.get(), class_name));
    if (!type || !PyCallable_Check(type.get()) || !args) Py_RETURN_NONE;
    PyObject* instance = PyObject_CallObject(type.get(), args.get());
    if (!instance) Py_RETURN_NONE;
    return instance;
}

PyObject* region_tuple(SelectionRegion const& v) { return make_py_tuple(v.a, v.b, v.xpos); }

PyObject* kind_tuple(uint8_t kind_id, uint8_t kind_letter) {
    std::string letter;
    // A zero letter gives an empty str: id 1 with letter 102 becomes (1, "f", None), and with
    // letter 0 it becomes (1, "", None).
    if (kind_letter) letter.push_back(char(kind_letter));
    return Py_BuildValue("(isO)", int(kind_id), letter.c_str(), Py_None);
}

}  // namespace

// Returns a new reference. A module already imported is found in sys.modules, so asking again on
// each call is cheap. On failure the Python error stays set for the caller beside the printed
// line.
PyObject* load_module(char const* name) {
    owned_py_object text(PyUnicode_FromString(name));
    PyObject* module = text ? PyImport_Import(text.get()) : nullptr;
    if (!module) {
        std::fputs("unable to load module\n", stdout);
        std::fflush(stdout);
    }
    return module;
}

// The null errors argument means strict decoding: bytes that are not valid UTF-8 give null with a
// UnicodeDecodeError set.
PyObject* convert_to_py(std::string const& v) { return PyUnicode_DecodeUTF8(v.data(), Py_ssize_t(v.size()), nullptr); }
PyObject* convert_to_py(int32_t v) { return PyLong_FromLong(v); }
PyObject* convert_to_py(uint32_t v) { return PyLong_FromUnsignedLong(v); }
PyObject* convert_to_py(int64_t v) { return PyLong_FromLongLong(v); }
PyObject* convert_to_py(uint64_t v) { return PyLong_FromUnsignedLongLong(v); }
PyObject* convert_to_py(double v) { return PyFloat_FromDouble(v); }
PyObject* convert_to_py(bool v) { return PyBool_FromLong(v); }

PyObject* convert_to_py(std::vector<unsigned char> const& v) {
    return PyBytes_FromStringAndSize(reinterpret_cast<char const*>(v.data()), Py_ssize_t(v.size()));
}

// Recurses through arrays and objects. Null, like a kind without a case here, becomes None.
PyObject* convert_to_py(value const& v) {
    switch (v.kind()) {
        case vkINT: return PyLong_FromLongLong(v.as_int());
        case vkBOOL: return PyBool_FromLong(v.as_bool());
        case vkDOUBLE: return PyFloat_FromDouble(v.as_double());
        case vkSTRING: return convert_to_py(v.as_string());
        case vkARRAY: return convert_to_py(v.as_array());
        case vkOBJECT: {
            owned_py_object dict(PyDict_New());
            for (auto const& [key, item] : v.as_object()) {
                owned_py_object k(convert_to_py(key));
                owned_py_object i(convert_to_py(item));
                // PyDict_SetItem takes references of its own, so k and i drop theirs at the end of
                // each round. On a failure the partly filled dict is released too, and the caller
                // gets null with the error set.
                if (!k || !i || PyDict_SetItem(dict.get(), k.get(), i.get()) != 0) return nullptr;
            }
            return dict.release();
        }
        default: Py_RETURN_NONE;
    }
}

PyObject* convert_to_py(SelectionRegion const& v) { return make_record("Region", region_tuple(v)); }

PyObject* convert_to_py(plugin_api::api_syntax_summary const& v) {
    return make_record("Syntax", make_py_tuple(v.path, v.name, v.hidden, v.scope));
}

PyObject* convert_to_py(plugin_api::profile_data_t const& v) {
    return make_py_tuple(v.first, v.second, v.count, v.total, v.maximum);
}

PyObject* convert_to_py(plugin_api::context_stack_frame const& v) {
    // Row and column each go up by one on the way to Python: row 0, column 4 arrives as (1, 5).
    std::pair<int32_t, int32_t> const position(v.position.row + 1, v.position.column + 1);
    return make_record("ContextStackFrame", make_py_tuple(v.context_name, v.source_file, position));
}

PyObject* convert_to_py(plugin_api::text_change const& v) {
    owned_py_object module(load_module("corvane"));
    if (!module) Py_RETURN_NONE;
    auto historic = [](plugin_api::HistoricPosition const& p) {
        return make_record("HistoricPosition", make_py_tuple(p.pt, p.row, p.col, p.col_utf16, p.col_utf8));
    };
    // make_record returns None and not null when it fails, so a and b can be packed unchecked;
    // only the tuple of the remaining values can be null.
    owned_py_object a(historic(v.a));
    owned_py_object b(historic(v.b));
    owned_py_object rest(make_py_tuple(v.len_utf16, v.len_utf8, v.text));
    if (!rest) return nullptr;
    // PyTuple_Pack adds a reference to each object, so the items borrowed from rest outlive it.
    PyObject* arguments = PyTuple_Pack(5, a.get(), b.get(), PyTuple_GET_ITEM(rest.get(), 0),
                                       PyTuple_GET_ITEM(rest.get(), 1), PyTuple_GET_ITEM(rest.get(), 2));
    return make_record("TextChange", arguments);
}

PyObject* convert_to_py(plugin_api::symbol_region const& v) {
    owned_py_object region(convert_to_py(v.region));
    owned_py_object kind(kind_tuple(v.kind_id, v.kind_letter));
    // Converting both texts into one tuple lets a single null check cover them; they are then
    // taken out by index to fit the constructor's argument order.
    owned_py_object texts(make_py_tuple(v.name, v.syntax));
    if (!region || !kind || !texts) return nullptr;
    // The O format adds a reference to each object, so the owned temporaries can be released on
    // return while the argument tuple keeps them alive.
    PyObject* arguments = Py_BuildValue("(OOOiO)", PyTuple_GET_ITEM(texts.get(), 0), region.get(),
                                        PyTuple_GET_ITEM(texts.get(), 1), int(v.type), kind.get());
    return make_record("SymbolRegion", arguments);
}

PyObject* convert_to_py(plugin_api::symbol_location const& v) {
    owned_py_object kind(kind_tuple(v.kind_id, v.kind_letter));
    // Indices 0 to 4 below follow this order: path, display name, row, column, syntax. The type
    // and the kind tuple come after them.
    owned_py_object texts(make_py_tuple(v.path, v.display_name, v.row, v.column, v.syntax));
    if (!kind || !texts) return nullptr;
    PyObject* arguments = Py_BuildValue(
        "(OOOOOiO)", PyTuple_GET_ITEM(texts.get(), 0), PyTuple_GET_ITEM(texts.get(), 1),
        PyTuple_GET_ITEM(texts.get(), 2), PyTuple_GET_ITEM(texts.get(), 3), PyTuple_GET_ITEM(texts.get(), 4),
        int(v.type), kind.get());
    return make_record("SymbolLocation", arguments);
}

PyObject* convert_to_py(plugin_api::symbol_location_t const& v) {
    return make_py_tuple(v.path, v.display_name, v.position);
}

PyObject* convert_to_py(plugin_api::result_with_text_t const& v) {
    return make_py_tuple(v.file, v.row, v.column, v.text);
}

// Gives the exception class itself, not an instance, or None when there is no error. A kind
// without a case of its own becomes RuntimeError.
PyObject* convert_to_py(plugin_api::python_exception kind) {
    PyObject* type = nullptr;
    switch (kind) {
        case plugin_api::python_exception::none: Py_RETURN_NONE;
        case plugin_api::python_exception::value_error: type = PyExc_ValueError; break;
        case plugin_api::python_exception::file_exists: type = PyExc_FileExistsError; break;
        case plugin_api::python_exception::file_not_found: type = PyExc_FileNotFoundError; break;
        case plugin_api::python_exception::is_a_directory: type = PyExc_IsADirectoryError; break;
        case plugin_api::python_exception::not_a_directory: type = PyExc_NotADirectoryError; break;
        case plugin_api::python_exception::permission: type = PyExc_PermissionError; break;
        // Without the corvane class the kind still names an error.
        case plugin_api::python_exception::file_too_large:
            type = py_file_too_large_error ? py_file_too_large_error : PyExc_RuntimeError;
            break;
        default: type = PyExc_RuntimeError; break;
    }
    // The PyExc_ variables are borrowed, while callers release what convert_to_py returns; without
    // this reference they would eat into the interpreter's own count.
    Py_INCREF(type);
    return type;
}

// A str without a UTF-8 form (lone surrogates) fails with the encoding
// error: sending it unchanged would hand Python a result with an error set.
bool convert_from_py(PyObject* o, std::string* out) {
    if (!o || !PyUnicode_Check(o)) return fail(PyExc_TypeError, "String required");
    Py_ssize_t size = 0;
    char const* text = PyUnicode_AsUTF8AndSize(o, &size);
    if (!text) return false;
    // The UTF-8 text belongs to the str object, so it is copied while o is alive. Passing the size
    // keeps embedded zero characters.
    out->assign(text, size_t(size));
    return true;
}

bool convert_from_py(PyObject* o, int64_t* out) { return integer_from_py(o, out); }

// Reads 64 bits and keeps the low ones that fit T: 300 read as an unsigned char gives 44. Only an
// int beyond 64 bits raises an error. The output stays untouched on failure.
template <typename T>
bool narrowed_from_py(PyObject* o, T* out) {
    int64_t v = 0;
    if (!integer_from_py(o, &v)) return false;
    *out = T(v);
    return true;
}

bool convert_from_py(PyObject* o, int32_t* out) { return narrowed_from_py(o, out); }
bool convert_from_py(PyObject* o, uint32_t* out) { return narrowed_from_py(o, out); }
bool convert_from_py(PyObject* o, uint64_t* out) { return narrowed_from_py(o, out); }
bool convert_from_py(PyObject* o, unsigned char* out) { return narrowed_from_py(o, out); }

bool convert_from_py(PyObject* o, double* out) {
    if (!o) return fail(PyExc_TypeError, "Float required");
    // PyFloat_AsDouble also takes ints and objects with __float__, so 3 becomes 3.0. As -1.0 is a
    // valid result, the error indicator is what shows a failure.
    double const v = PyFloat_AsDouble(o);
    if (PyErr_Occurred()) return false;
    *out = v;
    return true;
}

bool convert_from_py(PyObject* o, bool* out) {
    // Compares with the two bool singletons, so truthy values such as 1 or "x" are refused, and
    // null is as well.
    if (o != Py_True && o != Py_False) return fail(PyExc_TypeError, "Bool required");
    *out = o == Py_True;
    return true;
}

bool convert_from_py(PyObject* o, std::vector<unsigned char>* out) {
    // bytes and its subclasses pass; a bytearray is refused.
    if (!o || !PyBytes_Check(o)) return fail(PyExc_TypeError, "Bytes required");
    auto const* bytes = reinterpret_cast<unsigned char const*>(PyBytes_AS_STRING(o));
    out->assign(bytes, bytes + PyBytes_GET_SIZE(o));
    return true;
}

// The order of the tests matters, because several Python types satisfy more than one of them.
bool convert_from_py(PyObject* o, value* out) {
    if (!o) return fail(PyExc_TypeError, "Value required");
    if (o == Py_None) {
        out->set_null();
        return true;
    }
    // bool is a subclass of int, so after the integer test True would be stored as 1.
    if (PyBool_Check(o)) {
        out->set_bool(o == Py_True);
        return true;
    }
    if (PyFloat_Check(o)) {
        double d = 0;
        if (!convert_from_py(o, &d)) return false;
        out->set_double(d);
        return true;
    }
    if (PyLong_Check(o)) {
        int64_t i = 0;
        if (!integer_from_py(o, &i)) return false;
        out->set_int(i);
        return true;
    }
    // Has to come before the sequence test, which a str passes too.
    if (PyUnicode_Check(o)) return convert_from_py(o, &out->set_string());
    if (PySequence_Check(o)) return convert_from_py(o, &out->set_array());
    // A dict gets here because PySequence_Check refuses it. Other classes with __getitem__ count
    // as sequences and are taken above.
    if (PyMapping_Check(o)) {
        // Filled apart from out, which is turned into an object only once the whole mapping has
        // converted.
        std::map<std::string, value> entries;
        if (!convert_from_py(o, &entries)) return false;
        value_map& object = out->set_object();
        for (auto& [key, item] : entries) object.emplace(key, std::move(item));
        return true;
    }
    return fail(PyExc_TypeError, "Value required");
}

bool convert_from_py(PyObject* o, SelectionRegion* out) {
    if (!o) return false;
    // Goes by attributes, not by type: an object with suitable a, b and xpos is accepted.
    owned_py_object a(PyObject_GetAttrString(o, "a"));
    owned_py_object b(PyObject_GetAttrString(o, "b"));
    owned_py_object xpos(PyObject_GetAttrString(o, "xpos"));
    int64_t ia = 0, ib = 0;
    double x = 0;
    // The null checks come first, so integer_from_py is reached only when all three attributes
    // were found.
    bool const ok = a && b && xpos && integer_from_py(a.get(), &ia) && integer_from_py(b.get(), &ib) &&
                    convert_from_py(xpos.get(), &x);
    if (!ok) {
        // A missing attribute and a value of the wrong type both end in the same TypeError; the
        // more specific error is dropped.
        PyErr_Clear();
        return fail(PyExc_TypeError, "Region required");
    }
    // Stored only after all three converted, so a failure leaves out unchanged.
    out->a = ia;
    out->b = ib;
    out->xpos = x;
    return true;
}

bool sequence_of_size(PyObject* o, Py_ssize_t size, char const* message) {
    if (!o) return fail(PyExc_TypeError, "Sequence required");
    Py_ssize_t const actual = PyObject_Size(o);
    if (actual == size) return true;
    // An object without a length gives -1 and an error of its own, which is cleared so that the
    // caller sees the ValueError with its message.
    PyErr_Clear();
    return fail(PyExc_ValueError, message);
}

bool convert_from_py(PyObject* o, plugin_api::profile_data_t* out) {
    if (!sequence_of_size(o, 5, "Sequence must contain 5 values")) return false;
    owned_py_object items[5];
    for (Py_ssize_t i = 0; i < 5; ++i) {
        // PySequence_GetItem returns a new reference; the array holds all five until the fields
        // have been read.
        items[i].reset(PySequence_GetItem(o, i));
        if (!items[i]) return false;
    }
    // Fields are written one after another, so those before a failing item have already changed.
    return convert_from_py(items[0].get(), &out->first) && convert_from_py(items[1].get(), &out->second) &&
           convert_from_py(items[2].get(), &out->count) && convert_from_py(items[3].get(), &out->total) &&
           convert_from_py(items[4].get(), &out->maximum);
}

namespace {

bool string_item(PyObject* sequence, Py_ssize_t i, std::string* out) {
    owned_py_object item(PySequence_GetItem(sequence, i));
    // When the item cannot be fetched, the error set by PySequence_GetItem is kept.
    return item && convert_from_py(item.get(), out);
}

// Item 3 of a full quick-panel entry: kind id, kind letter, description.
bool overlay_kind_from_py(PyObject* o, plugin_api::overlay_item* out) {
    if (!o || PyObject_Size(o) != 3) {
        PyErr_Clear();
        return fail(PyExc_ValueError, "Sequence index 3 must be a sequence containing 3 values");
    }
    owned_py_object id(PySequence_GetItem(o, 0));
    owned_py_object letter(PySequence_GetItem(o, 1));
    return id && convert_from_py(id.get(), &out->kind_id) && letter &&
           convert_from_py(letter.get(), &out->kind_letter) && string_item(o, 2, &out->kind_description);
}

}  // namespace

bool convert_from_py(PyObject* o, plugin_api::overlay_item* out) {
    if (!o) return fail(PyExc_TypeError, "Sequence or string required");
    // A str has a length and items as well: without this test "abc" would be read as a sequence of
    // three.
    if (PyUnicode_Check(o)) {
        out->form = plugin_api::overlay_trigger_only;
        return convert_from_py(o, &out->trigger);
    }
    Py_ssize_t const size = PyObject_Size(o);
    if (size < 2 || size > 4) {
        PyErr_Clear();
        return fail(PyExc_ValueError, "Sequence must contain 2, 3 or 4 values");
    }
    if (!string_item(o, 0, &out->trigger) || !string_item(o, 1, &out->details)) return false;
    out->form = plugin_api::overlay_with_details;
    // ["a", "b"] and ["a", "b", False] give the same form; only True as the third item selects the
    // flagged one. With four items the third is the annotation and the fourth the kind, itself a
    // sequence of three.
    if (size == 3) {
        owned_py_object flag(PySequence_GetItem(o, 2));
        bool flagged = false;
        if (!flag || !convert_from_py(flag.get(), &flagged)) return false;
        if (flagged) out->form = plugin_api::overlay_with_details_flagged;
    } else if (size == 4) {
        out->form = plugin_api::overlay_full;
        owned_py_object kind(PySequence_GetItem(o, 3));
        if (!string_item(o, 2, &out->annotation) || !kind || !overlay_kind_from_py(kind.get(), out)) return false;
    }
    return true;
}

// Refuses whatever it is given, without looking at it or touching the output.
bool convert_from_py(PyObject*, plugin_api::completion_result_t*) {
    return fail(PyExc_TypeError, "Completions are sent through MultiCompletionList");
}

bool convert_object_id_from_py(PyObject* o, object_id* out) {
    if (!o || o == Py_None) {
        *out = 0;
        return true;
    }
    // The id is the object's address, which object_of() in py_call.h turns back into a pointer. It
    // stays valid only while the object lives, so a reference is taken here and goes with the id;
    // whoever ends up holding the id has to release it.
    Py_INCREF(o);
    *out = object_id(reinterpret_cast<uintptr_t>(o));
    return true;
}

}  // namespace runner_py
