#pragma once
// A temporary folder for one test, with helpers to put files in it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/tempfile.h"

namespace zgit_test {

class scratch_dir {
public:
    scratch_dir() : dir(create_tempdir()) { EXPECT_TRUE(dir) << "cannot make a temporary folder"; }
    std::string path() const { return dir->path(); }
    std::string operator/(std::string const& name) const { return path() + "/" + name; }

    std::string write(std::string const& name, std::string const& bytes) const {
        std::string const full = *this / name;
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }

private:
    std::unique_ptr<tempfile> dir;
};

}  // namespace zgit_test
