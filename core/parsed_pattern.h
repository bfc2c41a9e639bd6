#pragma once
// File and folder patterns from settings ('*.pyc', 'node_modules', 'build/',
// '//generated/*'), parsed once into the matching strategy they need and then
// tested against many entries while folders are scanned.

#include <iosfwd>
#include <string>
#include <vector>

#include "core/substring.h"

class value;

enum pattern_classification {
    pcSUFFIX = 0,             // '*' and a literal: a suffix test
    pcPATTERN = 1,            // any other pattern without '/': matched against the name
    pcPATTERN_WITH_PATH = 2,  // contains '/': matched against folder + "/" + name
};

struct parsed_pattern {
    std::string text;
    pattern_classification kind = pcPATTERN;

    parsed_pattern() = default;
    parsed_pattern(std::string&& text, pattern_classification kind) : text(std::move(text)), kind(kind) {}

    // The literal text before the first '*' or '?' (all of it when there is neither).
    substring prefix() const;
};

parsed_pattern parse_pattern(substring text);
// The strings of a settings array parsed as patterns; anything else in it,
// or a value that is no array, gives none.
std::vector<parsed_pattern> parse_patterns(value const* list);

// pcSUFFIX: the text ends with the pattern after its '*'; any other kind:
// wildcard_match(pattern, text, false).
bool wildcard_match(substring pattern, pattern_classification kind, substring text);
bool wildcard_match(parsed_pattern const& pattern, substring text);
// True when any of the patterns matches.
bool wildcard_match(std::vector<parsed_pattern> const& patterns, substring text);

// Whether any pattern matches the file `name` inside `folder`. A pattern with
// a path is matched against folder + "/" + name: a relative one below any
// folder, and one ending in '/' against every file below such a folder.
bool wildcard_match(std::vector<parsed_pattern> const& patterns, substring name, substring folder);
// The same for the folder `name` inside `folder`; a pattern ending in '/'
// matches that folder and every folder below it.
bool dir_wildcard_match(std::vector<parsed_pattern> const& patterns, substring name, substring folder);

// Patterns beginning with "//" are relative to the catalogue folder: they get
// the text folder + (the text without its first '/').
void expand_catalog_relative_patterns(std::vector<parsed_pattern>* patterns, std::string const& folder);

bool operator==(parsed_pattern const& a, parsed_pattern const& b);
inline bool operator!=(parsed_pattern const& a, parsed_pattern const& b) { return !(a == b); }

// {"text", pcKIND}, and a list as [item, item].
std::ostream& operator<<(std::ostream& out, parsed_pattern const& pattern);
std::ostream& operator<<(std::ostream& out, std::vector<parsed_pattern> const& patterns);
