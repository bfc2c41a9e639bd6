#pragma once
// SpellingListener: told when the spelling data it depends on (dictionaries,
// their word lists) changed, so that it can check its text again.

class SpellingListener {
public:
    virtual void spelling_changed() = 0;
    virtual ~SpellingListener() = default;
};
