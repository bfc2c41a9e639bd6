#pragma once
// A URI backend that keeps every URI it was asked to open, installed for its
// own lifetime.

#include <string>
#include <vector>

#include "platform/desktop_integration/uris.h"

class recording_uri_backend : public uri_backend {
public:
    recording_uri_backend() { px_set_uri_backend(this); }
    ~recording_uri_backend() override { px_set_uri_backend(nullptr); }
    recording_uri_backend(recording_uri_backend const&) = delete;
    recording_uri_backend& operator=(recording_uri_backend const&) = delete;

    void show_uri(char const* uri) override { opened.emplace_back(uri); }

    std::vector<std::string> opened;
};
