// The palette's CSS variables block and its value form, read back by
// Python's json.

#include "ui/theme/palette.h"

#include <gtest/gtest.h>

#include "core/json_writer.h"
#include "tests/support/oracle.h"

namespace {

// Both tests push one made-up palette through its two text forms and compare the whole output.
// Entry i is 0x010203 * (i + 1) with alpha ff, so each colour tells which index it came from. The
// lowest byte is red: entry 0 is 0x010203 and prints as #030201. The accent alone takes the
// caller's alpha, which shows when the alpha digits are written.
palette sample(uint32_t alpha_of_accent) {
    ui_palette packed;
    for (int i = 0; i < palette::count; ++i) packed[i] = 0xff000000u | static_cast<uint32_t>(0x010203 * (i + 1));
    // The mask removes the ff alpha set by the loop; without it the or would leave the accent
    // opaque whatever the caller asked for.
    packed[palette::accent] = (packed[palette::accent] & 0xffffffu) | alpha_of_accent << 24;
    return palette::from_packed(packed);
}

TEST(palette, css_variables_of_an_opaque_and_a_translucent_palette) {
    string_buffer opaque;
    sample(0xff).write_css_variables(&opaque);
    EXPECT_EQ(opaque.str(),
              "html { --background: #060402; --foreground: #030201; --accent: #090603; --redish: #0c0804; "
              "--orangish: #0f0a05; --yellowish: #120c06; --greenish: #150e07; --cyanish: #181008; "
              "--bluish: #1b1209; --purplish: #1e140a; --pinkish: #21160b; } ");

    string_buffer translucent;
    translucent.append(substring("p { } "));
    sample(0x80).write_css_variables(&translucent);
    EXPECT_EQ(translucent.str(),
              "p { } html { --background: #060402; --foreground: #030201; --accent: #09060380; --redish: #0c0804; "
              "--orangish: #0f0a05; --yellowish: #120c06; --greenish: #150e07; --cyanish: #181008; "
              "--bluish: #1b1209; --purplish: #1e140a; --pinkish: #21160b; } ")
        << "appended, alpha digits only where alpha is not 255";
}

TEST(palette, its_value_reads_as_json_in_python) {
    string_buffer json;
    write_value(to_value(sample(0x40)), &json);
    // The script picks the keys by name, so the order of the members does not matter. A missing
    // key raises an error in Python, and the printed count of 11 catches an extra one.
    std::string const names = test_support::run_python(
        "import json, sys\n"
        "d = json.loads(sys.stdin.read())\n"
        "print(len(d), ' '.join(k + '=' + d[k] for k in ['foreground', 'background', 'accent', 'redish', "
        "'orangish', 'yellowish', 'greenish', 'cyanish', 'bluish', 'purplish', 'pinkish']))\n",
        json.str());
    EXPECT_EQ(names,
              "11 foreground=#030201 background=#060402 accent=#09060340 redish=#0c0804 orangish=#0f0a05 "
              "yellowish=#120c06 greenish=#150e07 cyanish=#181008 bluish=#1b1209 purplish=#1e140a "
              "pinkish=#21160b\n");
}

}  // namespace
