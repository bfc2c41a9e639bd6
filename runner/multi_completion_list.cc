/*
 * Implements a Python extension type that merges several completion lists into one answer.
 * append() either converts a list's entries at once through completions_ready(), or, when its
 * completions are None, makes this object the list's target and waits for that call to come later.
 * Each entry is reduced to texts and a packed tail and written straight into one stream, whose
 * leading count is patched in place. The pending count and the ready flag together decide which
 * call sends the stream.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <structmember.h>

#include "runner/multi_completion_list.h"

#include <cstring>
#include <new>
#include <string>

#include "core/binary_stream.h"
#include "plugin/transport/api_records.h"
#include "plugin/transport/send_helper.h"
#include "runner/python_conversions.h"

namespace {

using namespace runner_py;
using plugin_api::api_completion_item;
using plugin_api::completion_item_tail;

// PyObject_HEAD has to come first so that a PyObject pointer can be cast to this struct. tp_alloc
// hands out zeroed memory without running C++ constructors, so make_list constructs items with
// placement new and free_list destroys it by hand; another member with a constructor would need
// both.
struct multi_completion_list {
    PyObject_HEAD
    int32_t pending;
    bool is_ready;
    uint32_t view_id;
    uint32_t request_id;
    // The union of the flags passed to completions_ready() so far.
    uint32_t flags;
    // A u32 item count, then the items in wire form.
    binary_output_stream items;
};

// The items behind their count, then the flags: a completion list's wire
// form, written as it is.
struct encoded_completions {
    // Borrowed: the string has to outlive the send.
    std::string const* items;
    uint32_t flags;
};

// The items go out raw, with no length of their own in front, because their bytes already begin
// with the count.
binary_output_stream& operator<<(binary_output_stream& out, encoded_completions const& v) {
    write(out, v.items->data(), v.items->size());
    return out << v.flags;
}

// Indices into the slot offsets, in their lookup order.
enum slot { slot_trigger, slot_annotation, slot_completion, slot_format, slot_kind, slot_details, slot_flags };

// Texts in their concatenation order.
enum text { text_trigger, text_annotation, text_details, text_completion, text_kind_description, text_count };

// One entry on its way to the wire. A text that an entry does not supply stays empty, adds nothing
// to the joined text and gets length 0 in the tail.
struct completion_fields {
    std::string texts[text_count];
    completion_item_tail tail;
};

// The first max_bytes bytes of a str's UTF-8 text (the cut may split a
// character); the interpreter's error for anything else.
bool cut_text(PyObject* o, size_t max_bytes, std::string* out) {
    // A slot that was never assigned holds a null pointer, which the interpreter's string
    // functions must not be given.
    if (!o) {
        PyErr_SetString(PyExc_TypeError, "String required");
        return false;
    }
    Py_ssize_t size = 0;
    char const* text = PyUnicode_AsUTF8AndSize(o, &size);
    if (!text) return false;
    // With std::string::npos as the limit, min picks the size and the whole text is kept.
    out->assign(text, std::min(size_t(size), max_bytes));
    return true;
}

// Keeps the low 8 bits of the integer: 257 becomes 1.
bool low_byte(PyObject* o, uint8_t* out) {
    int64_t v = 0;
    if (!convert_from_py(o, &v)) return false;
    *out = uint8_t(v);
    return true;
}

// "trigger\tannotation": the text before the first tab and the rest; no
// split when there is no tab or it comes first.
void split_trigger(std::string const& text, completion_fields* f) {
    size_t const tab = text.find('\t');
    bool const split = tab != std::string::npos && tab > 0;
    // For "foo\tbar\tbaz" the tab is at 3, so the trigger is "foo" and the annotation "bar\tbaz".
    // The cut at 255 bytes keeps both within the one-byte lengths of the tail.
    f->texts[text_trigger] = text.substr(0, split ? tab : text.size()).substr(0, 255);
    f->texts[text_annotation] = split ? text.substr(tab + 1).substr(0, 255) : std::string();
}

// Reads the object pointer at the slot's byte offset in the instance, without an attribute lookup.
// The result is borrowed and may be null. The offsets start out as -1, so they have to be filled
// in before completion_item_type is set, which is what opens this path in append_entry.
PyObject* slot_value(PyObject* item, slot s) {
    return *reinterpret_cast<PyObject**>(reinterpret_cast<char*>(item) + completion_item_slots[s]);
}

// Both forms give a code point: the integer 102 and the string "f" each give 102. An empty string
// gives 0, and characters after the first are ignored.
bool kind_letter(PyObject* letter, uint32_t* out) {
    if (PyLong_Check(letter)) {
        long long const v = PyLong_AsLongLong(letter);
        if (PyErr_Occurred()) return false;
        *out = uint32_t(v);
        return true;
    }
    if (PyUnicode_Check(letter)) {
        *out = PyUnicode_GET_LENGTH(letter) > 0 ? uint32_t(PyUnicode_ReadChar(letter, 0)) : 0;
        return true;
    }
    PyErr_SetString(PyExc_TypeError, "Kind tuple letter must be an integer or string");
    return false;
}

// A CompletionItem, read from its slots; false with an error, or true with
// *skip set for an empty trigger.
bool item_fields(PyObject* item, completion_fields* f, bool* skip) {
    if (!cut_text(slot_value(item, slot_trigger), 255, &f->texts[text_trigger])) return false;
    // Tested before the other slots are read, so an item with an empty trigger is skipped even
    // when its kind is malformed.
    if (f->texts[text_trigger].empty()) {
        *skip = true;
        return true;
    }
    PyObject* const kind_object = slot_value(item, slot_kind);
    owned_py_object kind(kind_object ? PySequence_Fast(kind_object, "Kind tuple required") : nullptr);
    if (!kind) {
        // A null slot leaves kind empty with no error set; a failed PySequence_Fast has set its
        // own, which is kept.
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "Kind tuple required");
        return false;
    }
    if (PySequence_Fast_GET_SIZE(kind.get()) != 3) {
        PyErr_SetString(PyExc_ValueError, "Sequence must contain 3 values");
        return false;
    }
    PyObject** const kind_items = PySequence_Fast_ITEMS(kind.get());
    // The kind tuple is id, letter, description. The chain stops at the first failure, whose
    // Python error is the one reported. The limits of 255 and 65535 bytes match the one-byte and
    // two-byte lengths in the tail.
    return kind_letter(kind_items[1], &f->tail.kind_letter) &&
           cut_text(slot_value(item, slot_annotation), 255, &f->texts[text_annotation]) &&
           cut_text(slot_value(item, slot_details), 65535, &f->texts[text_details]) &&
           cut_text(slot_value(item, slot_completion), 65535, &f->texts[text_completion]) &&
           cut_text(kind_items[2], 255, &f->texts[text_kind_description]) &&
           low_byte(slot_value(item, slot_format), &f->tail.format) &&
           low_byte(slot_value(item, slot_flags), &f->tail.flags) && low_byte(kind_items[0], &f->tail.kind_id);
}

// A str or a sequence of 1 to 3 elements: trigger (and annotation), then
// the completion as the last element.
bool plain_fields(PyObject* entry, completion_fields* f, bool* skip) {
    std::string text;
    if (PyUnicode_CheckExact(entry)) {
        if (!cut_text(entry, std::string::npos, &text)) return false;
        *skip = text.empty();
        split_trigger(text, f);
        return true;
    }
    owned_py_object sequence(PySequence_Fast(entry, "Tuple or List required"));
    if (!sequence) return false;
    Py_ssize_t const size = PySequence_Fast_GET_SIZE(sequence.get());
    PyObject** const elements = PySequence_Fast_ITEMS(sequence.get());
    // A wrong element count skips the entry without an error, so the rest of the list still gets
    // through.
    if (size == 0 || size > 3) {
        *skip = true;
        return true;
    }
    if (!cut_text(elements[0], std::string::npos, &text)) return false;
    if (text.empty()) {
        *skip = true;
        return true;
    }
    split_trigger(text, f);
    if (size == 1) return true;
    f->tail.format = 1;
    // Of two elements the second is the completion, of three the third; the middle one is not
    // read.
    return cut_text(elements[size - 1], 65535, &f->texts[text_completion]);
}

// Appends one entry's item and counts it; entries without a trigger add
// nothing.
bool append_entry(multi_completion_list* self, PyObject* entry) {
    completion_fields f;
    bool skip = false;
    // The match is exact, so instances of a subclass go through plain_fields, as does each entry
    // while completion_item_type is null.
    bool const is_item = completion_item_type && Py_TYPE(entry) == reinterpret_cast<PyTypeObject*>(completion_item_type);
    if (!(is_item ? item_fields(entry, &f, &skip) : plain_fields(entry, &f, &skip))) return false;
    if (skip) return true;
    std::string joined;
    for (std::string const& t : f.texts) joined += t;
    // The lengths mark where each text lies in the joined string. Trigger "foo", annotation "bar"
    // and completion "foobar" join to "foobarfoobar" with lengths 3, 3, 0, 6, 0. The order of the
    // text enum is therefore part of the wire form. The casts lose nothing, as the texts were cut
    // to fit.
    f.tail.trigger_length = uint8_t(f.texts[text_trigger].size());
    f.tail.annotation_length = uint8_t(f.texts[text_annotation].size());
    f.tail.details_length = uint16_t(f.texts[text_details].size());
    f.tail.completion_length = uint16_t(f.texts[text_completion].size());
    f.tail.kind_description_length = uint8_t(f.texts[text_kind_description].size());
    api_completion_item item;
    // Points into joined, which has to live until the item is written.
    item.text = joined.data();
    item.text_length = uint32_t(joined.size());
    f.tail.pack(item.tail);
    self->items << item;
    uint32_t count = 0;
    // begin is read after the item was written, since a growing stream may have moved its bytes.
    // memcpy avoids assuming that they are aligned for a uint32_t.
    std::memcpy(&count, self->items.begin, sizeof count);
    ++count;
    std::memcpy(self->items.begin, &count, sizeof count);
    return true;
}

// Everything collected so far, as request 197; the bytes are copied under
// the lock so that no call can change them during the send. Failures are
// ignored.
void send_list(multi_completion_list* self) {
    std::string const items(self->items.begin, self->items.end);
    encoded_completions const list{&items, self->flags};
    // Read before the interpreter lock is released, because other threads may run Python code on
    // this object during the send.
    uint32_t const view_id = self->view_id;
    uint32_t const request_id = self->request_id;
    Py_BEGIN_ALLOW_THREADS
    send_helper<int32_t>(197, 0).send_message(view_id, request_id, list);
    Py_END_ALLOW_THREADS
}

// Entries converted before a failing one stay in the stream and in its count.
bool convert_entries(multi_completion_list* self, PyObject* completions) {
    if (PySequence_Check(completions)) {
        owned_py_object sequence(PySequence_Fast(completions, "List required"));
        if (!sequence) return false;
        Py_ssize_t const size = PySequence_Fast_GET_SIZE(sequence.get());
        for (Py_ssize_t i = 0; i < size; ++i) {
            if (!append_entry(self, PySequence_Fast_GET_ITEM(sequence.get(), i))) return false;
        }
        return true;
    }
    owned_py_object iterator(PyObject_GetIter(completions));
    if (!iterator) return false;
    while (owned_py_object entry{PyIter_Next(iterator.get())}) {
        if (!append_entry(self, entry.get())) return false;
    }
    // PyIter_Next gives null both at the end and on an error; only the error indicator tells them
    // apart.
    return !PyErr_Occurred();
}

PyObject* completions_ready(PyObject* object, PyObject* args) {
    auto* self = reinterpret_cast<multi_completion_list*>(object);
    // A list that answers after the completions were sent is dropped.
    if (self->pending == 0) Py_RETURN_NONE;
    // Counted down before the arguments are parsed, so a call that fails still settles its list.
    --self->pending;
    PyObject* completions = nullptr;
    unsigned int flags = 0;
    if (!PyArg_ParseTuple(args, "OI", &completions, &flags)) return nullptr;
    self->flags |= flags;
    if (!convert_entries(self, completions)) return nullptr;
    // Take one list converted at once and one deferred: after both appends pending is 1, ready()
    // only sets its flag, and the deferred list's call brings pending to 0 and sends here.
    if (self->pending == 0 && self->is_ready) send_list(self);
    Py_RETURN_NONE;
}

PyObject* append(PyObject* object, PyObject* list) {
    auto* self = reinterpret_cast<multi_completion_list*>(object);
    if (list == Py_None) Py_RETURN_NONE;
    owned_py_object completions(PyObject_GetAttrString(list, "completions"));
    if (!completions) return nullptr;
    if (completions.get() == Py_None) {
        // The list hands its completions over later, to its target.
        if (PyObject_SetAttrString(list, "target", object) != 0) return nullptr;
        ++self->pending;
        Py_RETURN_NONE;
    }
    owned_py_object flags(PyObject_GetAttrString(list, "flags"));
    if (!flags) return nullptr;
    // completions_ready() drops calls while pending is 0 and counts down by one, so the immediate
    // path has to count up first.
    ++self->pending;
    return PyObject_CallMethod(object, "completions_ready", "OO", completions.get(), flags.get());
}

// With nothing outstanding this sends at once, even if no entry was collected; the editor's query
// then gets a count of 0.
PyObject* ready(PyObject* object, PyObject*) {
    auto* self = reinterpret_cast<multi_completion_list*>(object);
    self->is_ready = true;
    if (self->pending == 0) send_list(self);
    Py_RETURN_NONE;
}

PyObject* make_list(PyTypeObject* type, PyObject* args, PyObject*) {
    unsigned int view_id = 0, request_id = 0;
    if (!PyArg_ParseTuple(args, "II", &view_id, &request_id)) return nullptr;
    auto* self = reinterpret_cast<multi_completion_list*>(type->tp_alloc(type, 0));
    if (!self) return nullptr;
    self->pending = 0;
    self->is_ready = false;
    self->view_id = view_id;
    self->request_id = request_id;
    self->flags = 0;
    new (&self->items) binary_output_stream();
    // The count that append_entry increments; it has to be the first thing in the stream.
    self->items << uint32_t(0);
    return reinterpret_cast<PyObject*>(self);
}

void free_list(PyObject* object) {
    auto* self = reinterpret_cast<multi_completion_list*>(object);
    self->items.~binary_output_stream();
    Py_TYPE(object)->tp_free(object);
}

PyMethodDef g_methods[] = {
    {"append", &append, METH_O, nullptr},
    {"completions_ready", &completions_ready, METH_VARARGS, nullptr},
    {"ready", &ready, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyTypeObject make_type() {
    PyTypeObject type{};
    // A zeroed object has reference count 0. The static type holds one reference to itself, so
    // balanced increments and decrements do not bring it to 0.
    Py_SET_REFCNT(reinterpret_cast<PyObject*>(&type), 1);
    type.tp_name = "corvane_plugin.MultiCompletionList";
    type.tp_basicsize = sizeof(multi_completion_list);
    // Without Py_TPFLAGS_BASETYPE, Python code cannot derive from the type.
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_doc = "";
    type.tp_methods = g_methods;
    type.tp_new = &make_list;
    type.tp_dealloc = &free_list;
    return type;
}

PyTypeObject g_type = make_type();

}  // namespace

// PyType_Ready also fills in the inherited tp_alloc and tp_free that make_list and free_list call.
// Repeating it on a ready type succeeds and changes nothing.
PyTypeObject* multi_completion_list_type() { return PyType_Ready(&g_type) == 0 ? &g_type : nullptr; }
