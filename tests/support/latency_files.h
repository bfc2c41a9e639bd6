#pragma once
// The files latency benchmarks open, made once per process in a temporary
// folder: a small C file, a 47 MB Python file (the system's Python
// library, its top-level modules concatenated ten times) and C files of a
// given count of lines. A path is empty when its file could not be made.

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace test_support {

namespace latency_files_detail {

inline temporary_folder& folder() {
    static temporary_folder made;
    return made;
}

inline bool write_bytes(std::string const& path, std::string const& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool const written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

inline std::string read_bytes(std::string const& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
    std::fclose(file);
    return bytes;
}

// The folder of the interpreter's standard library, found by its os.py.
inline std::string python_library_folder() {
    std::vector<std::string> found;
    if (DIR* lib = opendir("/usr/lib")) {
        while (dirent* entry = readdir(lib)) {
            std::string const name = entry->d_name;
            if (name.rfind("python3.", 0) == 0 && !read_bytes("/usr/lib/" + name + "/os.py").empty())
                found.push_back("/usr/lib/" + name);
        }
        closedir(lib);
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.back();
}

}  // namespace latency_files_detail

inline std::string const& small_c_file() {
    static std::string const path = [] {
        std::string text = "#include <stdio.h>\n\n";
        for (int i = 0; i < 20; ++i)
            text += "static int twice_" + std::to_string(i) + "(int x) {\n    return 2 * x + " + std::to_string(i) +
                    ";\n}\n\n";
        text += "int main(void) {\n    printf(\"%d\\n\", twice_3(4));\n    return 0;\n}\n";
        std::string const p = latency_files_detail::folder().path() + "/small.c";
        return latency_files_detail::write_bytes(p, text) ? p : std::string();
    }();
    return path;
}

inline std::string const& large_python_file() {
    static std::string const path = [] {
        std::string const library = latency_files_detail::python_library_folder();
        if (library.empty()) return std::string();
        std::vector<std::string> modules;
        if (DIR* lib = opendir(library.c_str())) {
            while (dirent* entry = readdir(lib)) {
                std::string const name = entry->d_name;
                if (name.size() > 3 && name.compare(name.size() - 3, 3, ".py") == 0) modules.push_back(name);
            }
            closedir(lib);
        }
        std::sort(modules.begin(), modules.end());
        std::string once;
        for (std::string const& name : modules) once += latency_files_detail::read_bytes(library + "/" + name);
        std::string text;
        text.reserve(once.size() * 10);
        for (int i = 0; i < 10; ++i) text += once;
        std::string const p = latency_files_detail::folder().path() + "/large.py";
        return latency_files_detail::write_bytes(p, text) ? p : std::string();
    }();
    return path;
}

// Lines of varied C-like statements, written once per count.
inline std::string c_lines_file(int count) {
    std::string const path = latency_files_detail::folder().path() + "/lines_" + std::to_string(count) + ".c";
    if (FILE* existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        return path;
    }
    std::string text;
    text.reserve(static_cast<size_t>(count) * 40);
    for (int i = 0; i < count; ++i)
        text += "    total += values[" + std::to_string(i) + "] * " + std::to_string(i % 97) + "; // row\n";
    return latency_files_detail::write_bytes(path, text) ? path : std::string();
}

}  // namespace test_support
