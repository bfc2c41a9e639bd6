/*
 * Derives everything about a snippet file from its number, so the writer and the loader agree on
 * the names without sharing a list. The folder writes all files when constructed; the loader is
 * given its path, answers a search by computing the same names again and opens a file only when it
 * is read. It keeps nothing but that path, so the folder has to be written first and stay in place
 * as long as reads are made.
 */
#pragma once
// 5,000 snippet files written for the benchmarks into a temporary folder,
// their selectors drawn from 20, and a resource loader that serves that
// folder as "Packages/Bench/", reading each file from disk when asked and
// answering at once on the calling thread.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/wildcard_match.h"
#include "tests/support/empty_resource_loader.h"
#include "tests/support/temporary_folder.h"

namespace bench_snippets {

constexpr int file_count = 5000;
constexpr int selector_count = 20;

// The remainder by 5 picks the language and the next digit the suffix, so 0 to 19 give 20
// different selectors. For 7 that is language 2 and suffix 1: "source.rust - comment".
inline std::string selector(int i) {
    static char const* const languages[] = {"c", "python", "rust", "js", "go"};
    static char const* const parts[] = {"", " - comment", " - string", " meta.block"};
    return std::string("source.") + languages[i % 5] + parts[i / 5 % 4];
}

inline std::string name(int i) { return "snippet" + std::to_string(i) + ".corvane-snippet"; }

inline std::string trigger(int i) { return "t" + std::to_string(i); }

// Triggers are unique while selectors repeat, each one shared by 250 files. File 27 has trigger
// t27 and the selector of 7.
inline std::string file_text(int i) {
    return "<snippet>\n"
           "    <content><![CDATA[\n"
           "for (${1:int} ${2:i} = 0; $2 < ${3:count}; ++$2) {\n"
           "\t${0:// body " + std::to_string(i) + "}\n"
           "}\n"
           "]]></content>\n"
           "    <tabTrigger>" + trigger(i) + "</tabTrigger>\n"
           "    <scope>" + selector(i % selector_count) + "</scope>\n"
           "    <description>Loop number " + std::to_string(i) + "</description>\n"
           "</snippet>\n";
}

struct folder {
    folder() {
        for (int i = 0; i < file_count; ++i) {
            std::ofstream(where.path() + "/" + name(i), std::ios::binary) << file_text(i);
        }
    }
    test_support::temporary_folder where;
};

class folder_loader final : public test_support::empty_resource_loader {
public:
    explicit folder_loader(std::string folder) : folder(std::move(folder)) {}

    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        for (int i = 0; i < file_count; ++i) {
            // The pattern is matched against the bare file name, without the "Packages/Bench/"
            // prefix that the result carries.
            if (!wildcard_match(pattern, substring(name(i)), false)) continue;
            file_info info;
            // The joined path is a temporary string, so its characters are copied into the
            // caller's arena to outlive this statement.
            info.path = dupstr(substring(prefix + name(i)), arena);
            results->push_back(info);
        }
    }

    // Only the last part of the path is used to find the file. Both callbacks run before this
    // returns and the callback is then deleted, so it must come from new and must not be touched
    // by the caller afterwards. The bytes are a local string, valid only during those two calls.
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        std::string const file = folder + "/" + leaf_name(path).str();
        std::string bytes;
        bool read = false;
        if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
            // The limit is applied once the whole file has been read. A file that is too long or
            // fails to read is handed on as null data, while an empty file still has a non-null
            // pointer, so receivers have to test the pointer and not the size.
            read = !std::ferror(f) && bytes.size() <= max_size;
            std::fclose(f);
        }
        char const* data = read ? bytes.data() : nullptr;
        callback->on_worker(path, data, bytes.size());
        callback->on_requester(path, data, bytes.size());
        delete callback;
    }

    std::string const prefix = "Packages/Bench/";

private:
    std::string const folder;
};

}  // namespace bench_snippets
