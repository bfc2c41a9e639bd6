/*
 * Gives fontconfig a private configuration: a temporary folder with links to six font files, a
 * cache and a generated fonts.conf that names only that folder. The first call of setup_failure
 * does the work, and later calls return the same stored text, empty on success. It has to run
 * before fontconfig loads its configuration, because the folder is announced through an
 * environment variable. The two hooks at the top give the leak and thread checkers their
 * suppressions.
 */
#include "tests/support/pinned_fonts.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/init_core.h"

// Read by the leak checker of sanitizer builds at exit.
extern "C" char const* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Pango loads fontconfig's configuration on a thread of its own and hands it
// over through GLib's locks, which the thread checker cannot see into since
// the libraries are not instrumented.
extern "C" char const* __tsan_default_suppressions() {
    return "race:libfontconfig.so\nrace:libpangoft2-1.0.so\nrace:libpango-1.0.so\nrace:libglib-2.0.so\n"
           "called_from_lib:libfontconfig.so\n";
}

namespace pinned_fonts {

// Threads that call this together wait for the first to finish. A failure is kept as well, so the
// set-up is not tried again in the same process.
std::string const& setup_failure() {
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        init_core();
        std::string const files[] = {sans_file(),      dejavu + "DejaVuSans-Bold.ttf", mono_file(),
                                     mono_bold_file(), thai_file(),                    emoji_file()};
        // The files are checked before the folder is made, so a missing font leaves nothing
        // behind.
        for (std::string const& file : files)
            if (!std::filesystem::exists(file)) {
                failure = file + " is missing (packages fonts-dejavu-core, fonts-noto-core, fonts-noto-color-emoji)";
                return;
            }
        // mkdtemp writes the final name over the X's, hence an array rather than a string literal.
        char folder_template[] = "/tmp/corvane-fonts-XXXXXX";
        if (!mkdtemp(folder_template)) {
            failure = "cannot make a temporary folder";
            return;
        }
        std::string const folder = folder_template;
        std::filesystem::create_directories(folder + "/fonts");
        for (std::string const& file : files)
            std::filesystem::create_symlink(file, folder + "/fonts/" + std::filesystem::path(file).filename().string());
        // Each alias puts the given family first, then the Thai and emoji fonts as fallbacks for
        // characters it lacks: "Monospace" becomes DejaVu Sans Mono, Noto Sans Thai, Noto Color
        // Emoji.
        auto alias = [](char const* family, char const* first) {
            return std::string("  <alias binding=\"same\"><family>") + family + "</family><prefer><family>" + first +
                   "</family><family>Noto Sans Thai</family><family>Noto Color Emoji</family></prefer></alias>\n";
        };
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is announced. In the emoji rules the factor must be set before
        // the matrix and size that use it: a bitmap of 100 pixels asked for at 20 gets the factor
        // 0.2.
        std::ofstream(folder + "/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            << "  <dir>" << folder << "/fonts</dir>\n  <cachedir>" << folder << "/cache</cachedir>\n"
            << alias("Sans", "DejaVu Sans") << alias("sans-serif", "DejaVu Sans") << alias("Serif", "DejaVu Sans")
            << alias("Monospace", "DejaVu Sans Mono") << alias("monospace", "DejaVu Sans Mono")
            << alias("DejaVu Sans", "DejaVu Sans") << alias("DejaVu Sans Mono", "DejaVu Sans Mono")
            // Colour emoji are bitmaps of one size: scaled to the size asked for.
            << "  <match target=\"font\"><test name=\"outline\" compare=\"eq\"><bool>false</bool></test>\n"
            << "    <edit name=\"pixelsizefixupfactor\" mode=\"assign\"><divide><name target=\"pattern\">pixelsize"
            << "</name><name target=\"font\">pixelsize</name></divide></edit></match>\n"
            << "  <match target=\"font\"><test name=\"outline\" compare=\"eq\"><bool>false</bool></test>\n"
            << "    <edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name><matrix>"
            << "<name>pixelsizefixupfactor</name><double>0</double><double>0</double>"
            << "<name>pixelsizefixupfactor</name></matrix></times></edit>\n"
            << "    <edit name=\"size\" mode=\"assign\"><divide><name>size</name><name>pixelsizefixupfactor</name>"
            << "</divide></edit></match>\n"
            << "</fontconfig>\n";
        // The final 1 replaces a value inherited from the environment.
        setenv("FONTCONFIG_FILE", (folder + "/fonts.conf").c_str(), 1);
        // An exit handler cannot capture the local folder name, so a static holds it. Being
        // constructed before the handler is registered, it is destroyed only after the handler has
        // run.
        static std::string const made = folder;
        std::atexit([] {
            // The overload with an error code keeps a failed removal from throwing during exit.
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
    });
    return failure;
}

}  // namespace pinned_fonts
