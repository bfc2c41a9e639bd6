#pragma once
// SyntaxLoader: the syntax handle of each resource path, made on first
// request and shared by every buffer that uses the syntax. A default handle,
// plain text, is what a new buffer starts with.

#include <map>
#include <string>

#include "core/mutex.h"
#include "core/ref_counted.h"
#include "tandril/text/syntax/syntax_handle.h"

class SyntaxLoader {
public:
    static constexpr char const* plain_text_path = "Packages/Text/Plain text.tmLanguage";

    SyntaxLoader();
    SyntaxLoader(SyntaxLoader const&) = delete;
    SyntaxLoader& operator=(SyntaxLoader const&) = delete;

    // The same handle for the same path every time; never null.
    SP<SyntaxHandle> get_syntax(std::string const& path);
    SP<SyntaxHandle> default_syntax() const { return default_handle; }

private:
    mutex lock;
    std::map<std::string, SP<SyntaxHandle>> handles;
    SP<SyntaxHandle> default_handle;
};
