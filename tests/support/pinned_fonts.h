#pragma once
// Font tests see a fixed set of fonts: fontconfig is pointed (through
// FONTCONFIG_FILE, before Pango starts) at a folder holding only DejaVu Sans,
// DejaVu Sans Mono, Noto Sans Thai (the fallback) and Noto Color Emoji from
// Debian's font packages, with the generic families mapped onto them. The
// core's start-up runs first, since the font caches hash their keys.
//
// Fontconfig keeps the patterns it matched for the life of the process and
// frees none of them at exit; pinned_fonts.cc tells the leak checker so, for
// every program that uses the pinned fonts.

#include <string>

namespace pinned_fonts {

inline std::string const dejavu = "/usr/share/fonts/truetype/dejavu/";
inline std::string const noto = "/usr/share/fonts/truetype/noto/";

inline std::string sans_file() { return dejavu + "DejaVuSans.ttf"; }
inline std::string mono_file() { return dejavu + "DejaVuSansMono.ttf"; }
inline std::string mono_bold_file() { return dejavu + "DejaVuSansMono-Bold.ttf"; }
inline std::string thai_file() { return noto + "NotoSansThai-Regular.ttf"; }
inline std::string emoji_file() { return noto + "NotoColorEmoji.ttf"; }

// Empty when the fonts are pinned; otherwise why not (a missing package).
// The first call pins them and runs the core's start-up.
std::string const& setup_failure();

}  // namespace pinned_fonts

#define SKIP_WITHOUT_PINNED_FONTS()                                                          \
    do {                                                                                     \
        if (!pinned_fonts::setup_failure().empty()) GTEST_SKIP() << pinned_fonts::setup_failure(); \
    } while (0)
