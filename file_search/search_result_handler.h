#pragma once
// The receiver of one search's reports, called on the main thread: once
// on_begin, on_file for every file with something to report in file-list
// order, on_error when the expression does not compile, and on_finished
// last, in which the handler releases itself and its search record.

#include "file_search/file_search_result.h"

struct search_spec;

class search_result_handler {
public:
    virtual ~search_result_handler() = default;
    virtual void on_begin(unsigned file_count, search_spec const& spec) = 0;
    virtual void on_file(file_search_result const& report) = 0;
    virtual void on_finished() = 0;
    virtual void on_error(std::string const& message) = 0;
};
