#pragma once
// DictionaryManager: the spelling dictionaries shared by all buffers and the
// user's lists of added and ignored words, kept in the global preferences
// under "added_words" and "ignored_words". Each dictionary loads once, on
// its first request; one that failed is tried again after the preferences
// change. Buffers listen while they live and check their text again when
// the lists change. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "tandril/text/syntax/hunspell_checker.h"
#include "tandril/text/syntax/ignored_word_list.h"
#include "tandril/text/syntax/spell_checker.h"

class resource_loader;
class SpellingListener;

class DictionaryManager {
public:
    // Without a loader no dictionary is found.
    explicit DictionaryManager(resource_loader* resources = nullptr);
    ~DictionaryManager();
    DictionaryManager(DictionaryManager const&) = delete;
    DictionaryManager& operator=(DictionaryManager const&) = delete;

    // Run after the word lists were stored in the preferences, to write them.
    function<void()> on_words_saved;

    // Takes the "Preferences.corvane-settings" chain, reads the word lists
    // from it and reads them again whenever it changes.
    void set_settings(SP<settings> chain);

    // The checker of a ".dic" resource path; null when it does not load.
    SP<SpellChecker> get_checker(std::string const& path);

    // Every dictionary accepts the word from now on.
    void add_word(std::u32string word);
    // Every checker accepts the word without asking its dictionary.
    void ignore_word(std::u32string word);

    // Adding twice adds once. A listener may remove itself or others while
    // it is told.
    void add_listener(SpellingListener* listener);
    void remove_listener(SpellingListener* listener);

private:
    void reload_words();
    void reload_dictionaries();
    void notify_listeners();
    void save_words();

    resource_loader* const resources;
    SP<settings> preferences;
    std::map<std::string, SP<hunspell_checker>> checkers;  // null: failed to load
    SP<ignored_word_list> ignored_words{new ignored_word_list};
    std::vector<std::u32string> added_words;  // in the order added
    std::vector<SpellingListener*> listeners;
};
