#pragma once
// Text made safe to stand inside minihtml, in element content or in an
// attribute value quoted with single or double quotes.

#include <string>

std::string html_escape(std::string const& text);
