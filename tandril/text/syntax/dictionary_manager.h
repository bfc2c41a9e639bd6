#pragma once
// DictionaryManager: the spelling dictionaries shared by all buffers. Buffers
// register as listeners while they live and are told when spelling data
// change.

#include <map>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "tandril/text/syntax/spell_checker.h"

class SpellingListener;

class DictionaryManager {
public:
    DictionaryManager() = default;
    DictionaryManager(DictionaryManager const&) = delete;
    DictionaryManager& operator=(DictionaryManager const&) = delete;

    // Registering twice registers once.
    void register_listener(SpellingListener* listener);
    void unregister_listener(SpellingListener* listener);
    // Tells every registered listener, in registration order.
    void notify_spelling_changed();

    bool is_registered(SpellingListener const* listener) const;

    // The shared dictionary of a resource path; null when the path names no
    // known dictionary.
    SP<SpellChecker> get(std::string const& path) const;
    // Makes the dictionary known under the path and tells the listeners.
    void add_dictionary(std::string const& path, SP<SpellChecker> checker);

private:
    std::vector<SpellingListener*> listeners;
    std::map<std::string, SP<SpellChecker>> dictionaries;
};
