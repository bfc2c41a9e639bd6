#pragma once
// hunspell_checker: a SpellChecker over one Hunspell dictionary of the
// packages (".dic" with the ".aff" beside it), read through "res://" URLs so
// that dictionaries inside zipped packages load too. Storages check words on
// their lexing threads, so the Hunspell object is used under a lock.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/text_encoding.h"
#include "tandril/text/syntax/ignored_word_list.h"
#include "tandril/text/syntax/spell_checker.h"

class Hunspell;
class resource_loader;

class hunspell_checker final : public SpellChecker {
public:
    // Loads the dictionary at once; check loaded().
    hunspell_checker(resource_loader* resources, std::string path, SP<ignored_word_list> ignored_words,
                     std::vector<std::u32string> const& added_words);
    ~hunspell_checker() override;

    // Reads the dictionary again and adds the user's words to it. A
    // dictionary missing its ".dic" or its ".aff" does not load.
    void load_dictionary(std::vector<std::u32string> const& added_words);
    bool loaded() const;
    // The encoding of the dictionary's character set.
    text_encoding encoding() const;

    // Ignored words are right; a word the dictionary's encoding cannot hold
    // is wrong.
    bool check_word(u32substring word) const override;
    void suggest(u32substring word, std::vector<std::u32string>* out) const override;

private:
    // Hunspell built from the two files, or null when one cannot be read.
    std::unique_ptr<Hunspell> read_dictionary(std::string const& affix_path) const;

    resource_loader* const resources;
    std::string const path;
    SP<ignored_word_list> const ignored_words;

    mutable std::mutex lock;  // guards the two below
    std::unique_ptr<Hunspell> hunspell;
    text_encoding encoding_ = encoding_utf8;
};
