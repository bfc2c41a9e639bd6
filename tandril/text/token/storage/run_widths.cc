/*
 * Measures runs and remembers each width under the run's address, so a run is measured once until
 * the table is cleared.
 */
#include "tandril/text/token/storage/run_widths.h"

#include <cstdint>

#include "render/unicode_font.h"

float measure_run_width(UnicodeFont& font, TokenRun const* run) {
    // The length test has to come before the read of the first character.
    if (run->is_phantom() || run->length == 0 || run->characters()[0] == U'\t') return 0;
    return font.width(run->characters(), run->characters() + run->length, 0, 0);
}

float font_run_widths::width(TokenRun const* run) {
    unsigned long const hash = traits::hash(run);
    unsigned index;
    if (widths.find_slot(hash, run, &index)) return widths.at(index).second;
    float const measured = measure_run_width(*font_, run);
    widths.insert_at(index, hash, std::make_pair(run, measured));
    return measured;
}
