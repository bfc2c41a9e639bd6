#pragma once
// Shared by the catalogue tests: a listener that writes every notification
// as one line with its position, and the tree's paths as an oracle compares
// them.

#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/string_buffer.h"

namespace catalogue_test {

// Lines such as "file_added a/x @0", paths relative to the root.
class recording_listener final : public file_change_listener {
public:
    recording_listener(catalogue* owner, std::vector<std::string>* log) : owner(owner), log(log) {}
    void begin_changes() override { log->push_back("begin"); }
    void end_changes() override { log->push_back("end"); }
    void file_changed(catalogue_file* f, int64_t at, uint64_t) override { file("file_changed", f, at); }
    void file_added(catalogue_file* f, int64_t at, uint64_t) override { file("file_added", f, at); }
    void file_removed(catalogue_file* f, int64_t at, uint64_t) override { file("file_removed", f, at); }
    void dir_changed(catalogue_dir* d, int64_t at, uint64_t) override { dir("dir_changed", d, at); }
    void dir_added(catalogue_dir* d, int64_t at, uint64_t) override { dir("dir_added", d, at); }
    void dir_removed(catalogue_dir* d, int64_t at, uint64_t) override { dir("dir_removed", d, at); }

    // The log without the brackets of merges that told nothing.
    std::vector<std::string> changes() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < log->size(); ++i) {
            if ((*log)[i] == "begin" && i + 1 < log->size() && (*log)[i + 1] == "end") {
                ++i;
                continue;
            }
            out.push_back((*log)[i]);
        }
        return out;
    }

private:
    std::string relative(substring path) const {
        substring const root = owner->root_path();
        return path == root ? std::string("/") : path.substr(root.length() + 1).str();
    }
    void file(char const* what, catalogue_file* f, int64_t at) {
        string_buffer path;
        f->relative_path(&path);
        log->push_back(std::string(what) + " " + path.str() + " @" + std::to_string(at));
    }
    void dir(char const* what, catalogue_dir* d, int64_t at) {
        log->push_back(std::string(what) + " " + relative(d->path) + " @" + std::to_string(at));
    }

    catalogue* const owner;
    std::vector<std::string>* const log;
};

// Every file and every directory below the root, relative to it; link and
// repeat directories count as directories.
inline void tree_paths(catalogue* c, std::set<std::string>* files, std::set<std::string>* dirs) {
    std::vector<catalogue_dir*> stack{c->root_dir()};
    size_t const skip = c->root_path().length() + 1;
    while (!stack.empty()) {
        catalogue_dir* d = stack.back();
        stack.pop_back();
        for (catalogue_dir* sub : d->subdirs) {
            dirs->insert(sub->path.substr(skip).str());
            stack.push_back(sub);
        }
        for (catalogue_file* f : d->files) {
            string_buffer path;
            f->relative_path(&path);
            files->insert(path.str());
        }
    }
}

}  // namespace catalogue_test
