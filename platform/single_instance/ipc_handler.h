#pragma once
// What receives the messages of one single-instance client connection.

#include <string>

class px_ipc_handler {
public:
    virtual ~px_ipc_handler() = default;
    virtual void on_message(std::string&& bytes) = 0;
};
