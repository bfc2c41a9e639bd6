#pragma once
// A fresh temporary folder for a test, removed with everything in it at the
// end of scope. Its path is empty when the folder could not be made.

#include <memory>
#include <string>

#include "core/tempfile.h"

namespace test_support {

class temporary_folder {
public:
    temporary_folder() : made(create_tempdir()), folder(made ? made->path() : "") {}

    std::string const& path() const { return folder; }

private:
    std::unique_ptr<tempfile> made;
    std::string folder;
};

}  // namespace test_support
