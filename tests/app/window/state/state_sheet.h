#pragma once
// Sheets for the window state's tests: a kind ("text", "image", "html"), a
// name and a file written into the sheet's entry, and for text sheets a
// buffer shared by clones and written once; and the maker that rebuilds
// them from their entries.

#include <string>
#include <vector>

#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_session.h"
#include "app/window/state/state_sheet_maker.h"
#include "core/value.h"
#include "tests/app/window/sheets/fake_sheet.h"

namespace state_test {

struct text_buffer : ref_counted {
    explicit text_buffer(std::string text) : text(std::move(text)) {}
    std::string text;
};

class state_sheet : public sheets_test::fake_sheet {
public:
    state_sheet(std::string kind, std::string name, std::string file, SP<text_buffer> buffer = nullptr)
        : fake_sheet(std::move(name), std::move(file)), kind(std::move(kind)), buffer(std::move(buffer)) {}

    bool to_session(value* entry, sheet_session_writer& writer) override {
        value_map& members = entry->as_object();
        members["type"] = kind;
        members["name"] = name().str();
        if (!file_name().empty()) members["file"] = file_name();
        if (buffer) {
            auto [it, added] = writer.buffer_indices.try_emplace(buffer.get(), int64_t(writer.buffers.size()));
            if (added) {
                value_map contents;
                contents["contents"] = buffer->text;
                writer.buffers.emplace_back(std::move(contents));
            }
            members["buffer"] = value::make_int(it->second);
        }
        return true;
    }

    std::string kind;
    SP<text_buffer> buffer;
};

// Makes the three kinds, text sheets over the reader's buffers; gives empty
// groups a sheet named "new"; writes down what it was asked.
class state_maker : public state_sheet_maker {
public:
    explicit state_maker(sheet_list* list) : list(list) {}

    SP<sheet> make_sheet(substring type, value const& entry, sheet_session_reader const& reader) override {
        if (type != "text" && type != "image" && type != "html") return nullptr;
        std::string name;
        std::string file;
        entry.get_member("name", &name);
        entry.get_member("file", &file);
        SP<text_buffer> buffer;
        value const* index = nullptr;
        if (type == "text" && entry.find_member("buffer", &index) && index->kind() == vkINT && index->as_int() >= 0 &&
            size_t(index->as_int()) < reader.buffers.size()) {
            buffer = SP<text_buffer>(static_cast<text_buffer*>(reader.buffers[size_t(index->as_int())].get()));
        }
        made.push_back(type.str() + " " + name);
        return SP<sheet>(new state_sheet(type.str(), name, file, buffer));
    }

    void fill_empty_group(int32_t group) override {
        filled.push_back(group);
        list->insert_sheet(SP<sheet>(new state_sheet("text", "new", "")), group, true, -1);
    }

    sheet_list* list;
    std::vector<std::string> made;
    std::vector<int32_t> filled;
};

// The reader's buffers made from a state's "buffers", as a window makes them.
inline sheet_session_reader reader_for(value const& state) {
    sheet_session_reader reader;
    value_array const* buffers = nullptr;
    if (!state.get_array_member("buffers", &buffers)) return reader;
    for (value const& b : *buffers) {
        std::string text;
        b.get_member("contents", &text);
        reader.buffers.push_back(SP<ref_counted>(new text_buffer(text)));
    }
    return reader;
}

}  // namespace state_test
