#include "tandril/text/syntax/syntax_loader.h"

namespace {

// "Packages/Python/Python.corvane-syntax" is named "Python".
std::string name_of_path(std::string const& path) {
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

SyntaxLoader::SyntaxLoader() : default_handle(get_syntax(plain_text_path)) {}

SP<SyntaxHandle> SyntaxLoader::get_syntax(std::string const& path) {
    lock_guard hold(&lock);
    SP<SyntaxHandle>& handle = handles[path];
    if (!handle) handle = SP<SyntaxHandle>(new SyntaxHandle(path, name_of_path(path)));
    return handle;
}
