#pragma once
// A read of one JSON resource whose text is parsed on the I/O worker that
// read it into a slot the requester owns; on the main thread `finished`
// gets the "parse file" error of a text that did not parse, or null. An
// unreadable copy parses as empty text: null.
//
//     loader->read_resource_async(path, new parse_value_read(&slot, [this](error const* e) { ... }), limit);

#include <string>

#include "core/error.h"
#include "core/file_callbacks.h"
#include "core/function.h"
#include "core/value.h"

class parse_value_read final : public read_file_callback {
public:
    parse_value_read(value* slot, function<void(error const*)> finished)
        : slot(slot), finished(std::move(finished)) {}

    void on_worker(substring path, char const* data, size_t size) override;
    void on_requester(substring path, char const* data, size_t size) override;

private:
    value* const slot;
    function<void(error const*)> finished;
    bool failed = false;
    std::string message;
    int line = -1;
    int column = -1;
};
