#pragma once
// A read of one JSON resource whose text is parsed on the I/O worker that
// read it into a slot the requester owns; on the main thread `finished`
// gets the "parse file" error of a text that did not parse, or null. An
// unreadable copy parses as empty text: null.

#include <string>

#include "core/error.h"
#include "core/file_callbacks.h"
#include "core/value.h"

class parse_value_read : public read_file_callback {
public:
    explicit parse_value_read(value* slot) : slot(slot) {}

    void on_worker(substring path, char const* data, size_t size) final;
    void on_requester(substring path, char const* data, size_t size) final;

protected:
    virtual void finished(error const* failure) = 0;

private:
    value* const slot;
    bool failed = false;
    std::string message;
    int line = -1;
    int column = -1;
};
