#pragma once
// A resource loader over packages held in memory, which also finds the
// copies of a resource across packages as the mounted loader does: per
// package the name and its " (Linux)" variant, the user's copies last.
// Reads are answered at once on the calling thread.

#include <string>
#include <vector>

#include "core/path_functions.h"
#include "tests/support/memory_resource_loader.h"

namespace test_support {

class package_loader : public memory_resource_loader {
public:
    // The stored bytes themselves, as a read of a file would hand them over.
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        ++reads;
        auto const found = files.find(path.str());
        bool const readable = found != files.end() && found->second.bytes.size() <= max_size;
        std::string const* bytes = readable ? &found->second.bytes : nullptr;
        callback->on_worker(path, bytes ? bytes->data() : nullptr, bytes ? bytes->size() : 0);
        callback->on_requester(path, nullptr, 0);
        delete callback;
    }

    void find_resource_variants(substring name, bool, std::vector<file_info>* results, memory_arena* arena) override {
        std::string const variant = base_name(name).str() + " (Linux)." + extension(name).str();
        std::vector<std::string> packages;
        for (auto const& [path, entry] : files) {
            substring const p(path);
            if (!p.begins_with("Packages/") || p.begins_with("Packages/User/")) continue;
            std::string const package = branch_path(p).str();
            if (packages.empty() || packages.back() != package) packages.push_back(package);
        }
        packages.push_back("Packages/User");
        for (std::string const& package : packages) {
            for (std::string const& leaf : {name.str(), variant}) {
                auto found = files.find(package + "/" + leaf);
                if (found != files.end()) results->push_back(info_of(found->first, found->second, arena));
            }
        }
    }

    int reads = 0;
};

}  // namespace test_support
