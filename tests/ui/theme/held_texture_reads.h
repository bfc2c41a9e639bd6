#pragma once
// The process's texture loader for theme tests, with "res://" reads held
// until the test lets them finish, so that a theme's wait for its textures
// can be seen. They finish as images that could not be read, or, when a
// folder is given, with the bytes of the file under it ("res://Packages/x"
// reads "<folder>/x").

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_callbacks.h"
#include "core/url_protocol.h"
#include "render/texture_loader.h"

class held_texture_reads {
public:
    explicit held_texture_reads(std::string packages_folder = {}) : folder(std::move(packages_folder)) {
        register_url_protocol(new protocol(this));
        set_process_texture_loader(&loader);
    }
    ~held_texture_reads() {
        finish_all();
        set_process_texture_loader(nullptr);
        clear_url_protocols();
    }

    void finish_all() {
        while (!held.empty()) {
            std::vector<std::pair<std::string, std::unique_ptr<read_file_callback>>> now;
            now.swap(held);
            for (auto& [url, callback] : now) {
                std::string const bytes = contents(url);
                callback->on_worker(substring(url), bytes.empty() ? nullptr : bytes.data(), bytes.size());
                callback->on_requester(substring(url), nullptr, 0);
            }
        }
    }
    // The URLs read so far, each of its three sizes.
    std::vector<std::string> urls;
    texture_loader loader;

private:
    std::string contents(std::string const& url) const {
        std::string const prefix = "res://Packages/";
        if (folder.empty() || url.compare(0, prefix.size(), prefix) != 0) return {};
        std::ifstream in(folder + "/" + url.substr(prefix.size()), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    class protocol final : public url_protocol {
    public:
        explicit protocol(held_texture_reads* owner) : owner(owner) {}
        char const* scheme() override { return "res://"; }
        bool read(substring, string_buffer*, unsigned long, read_file_error*) override { return false; }
        void read_async(substring url, read_file_callback* callback, unsigned long) override {
            owner->urls.push_back(url.str());
            owner->held.emplace_back(url.str(), callback);
        }

    private:
        held_texture_reads* const owner;
    };

    std::string const folder;
    std::vector<std::pair<std::string, std::unique_ptr<read_file_callback>>> held;
};
