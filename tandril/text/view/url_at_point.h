#pragma once
// The web address under a text position: the text of the link-scoped region
// around it, or the one match of a fixed address pattern in the
// white-space-delimited word around it. Only http://, https:// and www.
// addresses count, so text in a document never makes the desktop open a
// file or hand it to another program.

#include <cstdint>
#include <string>

class TextBuffer;

// UTF-8; empty when there is no address at `point`.
std::string url_at_point(TextBuffer& buffer, int64_t point);

// The address as the desktop should open it: a www. address gets
// "https://" in front; an address of another scheme, or one holding control
// characters or nothing after its prefix, gives empty.
std::string openable_url(std::string const& url);
