/*
 * Decodes small images in many formats and compares the pixels with those of other decoders. A
 * Python script writes the fixtures into a temporary folder and prints one line per file with the
 * expected size, alpha flag and pixel words; the C++ side reads each line, decodes the named file
 * and compares channel by channel. Two further tests need no outside programs: one checks which
 * file names count as images, the other that bad data is refused.
 */
#include "render/decode_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "render/decode_png.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

// Writes the fixtures with PIL and ImageMagick, then prints for each one
// its file name, tolerance, size, whether it has alpha, and PIL's decoding
// (ImageMagick's for HDR) as premultiplied ARGB words in hex, premultiplied
// by the same single-precision rule as ours.
char const* const fixtures = R"(
import os, subprocess, sys
import numpy as np
from PIL import Image, features
d = sys.argv[1]
w, h = 23, 17
rgb = Image.new('RGB', (w, h)); rgb.putdata([(x * 11 % 256, y * 15 % 256, (x * y * 7) % 256) for y in range(h) for x in range(w)])
rgba = rgb.copy(); rgba.putalpha(Image.new('L', (w, h))); rgba.putalpha(Image.frombytes('L', (w, h), bytes((x * 13 + y * 3) % 256 for y in range(h) for x in range(w))))
def p(name): return os.path.join(d, name)
made = []  # (file, tolerance, reference file or None)
def keep(name, tol=0, ref=None): made.append((name, tol, ref))
rgb.save(p('rgb8.png')); keep('rgb8.png')
rgba.save(p('rgba8.png')); keep('rgba8.png')
subprocess.run(['convert', p('rgb8.png'), '-depth', '16', 'PNG48:' + p('rgb16.png')], check=True); keep('rgb16.png')
rgb.convert('P', palette=Image.ADAPTIVE, colors=64).save(p('palette.png')); keep('palette.png')
rgb.convert('L').save(p('grey.png')); keep('grey.png')
rgba.convert('LA').save(p('grey_alpha.png')); keep('grey_alpha.png')
rgb.save(p('baseline.jpg'), quality=92); keep('baseline.jpg', 3)
rgb.save(p('progressive.jpg'), quality=92, progressive=True); keep('progressive.jpg', 3)
rgb.convert('CMYK').save(p('cmyk.jpg'), quality=95); keep('cmyk.jpg', 3)
g = rgb.convert('P', palette=Image.ADAPTIVE, colors=32); g.info['transparency'] = 0; g.save(p('anim.gif'), transparency=0); keep('anim.gif')
rgb.save(p('rgb.bmp')); keep('rgb.bmp')
rgba.save(p('rgba.tga')); keep('rgba.tga')
subprocess.run(['convert', p('rgb8.png'), p('rgb.psd')], check=True); keep('rgb.psd')
rgb.save(p('rgb.ppm')); keep('rgb.ppm')
rgb.convert('L').save(p('grey.pgm')); keep('grey.pgm')
if features.check('webp'):
    rgb.save(p('lossy.webp'), quality=90); keep('lossy.webp', 3)
    rgb.save(p('lossless.webp'), lossless=True); keep('lossless.webp')
    rgba.save(p('alpha.webp'), lossless=True); keep('alpha.webp')
rgba.resize((32, 32)).save(p('png_entry.ico'), sizes=[(32, 32)]); keep('png_entry.ico')
rgba.resize((16, 16)).save(p('small.png'))
subprocess.run(['convert', p('small.png'), 'BMP3:' + p('small.bmp')], check=True)
subprocess.run(['convert', p('small.png'), p('bmp_entry.ico')], check=True); keep('bmp_entry.ico')
subprocess.run(['convert', p('rgb8.png'), p('rgb.hdr')], check=True)
subprocess.run(['convert', p('rgb.hdr'), p('hdr_reference.png')], check=True); keep('rgb.hdr', 8, 'hdr_reference.png')
for name, tol, ref in made:
    im = Image.open(p(ref or name))
    has_alpha = im.mode in ('RGBA', 'LA', 'PA') or 'transparency' in im.info
    a = np.asarray(im.convert('RGBA')).astype(np.uint32)
    af = a[..., 3].astype(np.float32) / np.float32(255)
    pm = lambda c: np.where(a[..., 3] == 255, a[..., c], (a[..., c].astype(np.float32) * af).astype(np.uint32))
    words = (a[..., 3] << 24) | (pm(0) << 16) | (pm(1) << 8) | pm(2)
    print(name, tol, im.width, im.height, int(has_alpha), words.astype('>u4').tobytes().hex())
)";

// A file that can't be opened gives an empty string, which the decoder refuses, so a missing
// fixture shows up as a failed decode with its name.
std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool decode(std::string const& bytes, std::vector<uint32_t>* pixels, int32_t* w, int32_t* h, bool* alpha) {
    return decode_image(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), pixels, w, h, alpha);
}

TEST(decode_image, formats_match_pil) {
    if (!test_support::have_program("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    if (test_support::run_command({"python3", "-c", "import PIL, numpy"}).exit_status != 0)
        GTEST_SKIP() << "python3 with PIL and numpy is needed";
    test_support::temporary_folder folder;
    std::string const& dir = folder.path();
    ASSERT_FALSE(dir.empty());
    std::istringstream out(test_support::run_python(fixtures, {}, {dir}));
    std::string name, hex;
    int tolerance, width, height, alpha;
    int seen = 0;
    // A line is six fields separated by blanks, and the loop ends at the first that doesn't parse,
    // so fixture names must not contain blanks.
    while (out >> name >> tolerance >> width >> height >> alpha >> hex) {
        ++seen;
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        bool has_alpha = false;
        ASSERT_TRUE(decode(read_file(std::string(dir) + "/" + name), &pixels, &w, &h, &has_alpha)) << name;
        ASSERT_EQ(w, width) << name;
        ASSERT_EQ(h, height) << name;
        EXPECT_EQ(has_alpha, alpha != 0) << name;
        // Eight hex digits make one pixel, so 23 x 17 pixels need 3128 digits. Stopping on a
        // mismatch keeps substr below within the text.
        ASSERT_EQ(hex.size(), pixels.size() * 8) << name;
        int worst = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The script writes the words high byte first, so each group of eight digits reads
            // directly as an ARGB number.
            uint32_t want = static_cast<uint32_t>(std::stoul(hex.substr(8 * i, 8), nullptr, 16));
            // The shifts 0, 8, 16 and 24 pick blue, green, red and alpha. The casts to int come
            // before the subtraction because an unsigned 3 - 5 would wrap round to a huge number.
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int(pixels[i] >> shift & 255) - int(want >> shift & 255)));
        }
        // Checking the largest difference gives one failure per image instead of one per pixel.
        // The script allows 3 for JPEG and lossy WebP, 8 for HDR and 0 for the rest.
        EXPECT_LE(worst, tolerance) << name;
    }
    // The loop would also pass if the script printed nothing, so the number of lines is checked
    // too.
    EXPECT_GE(seen, 20);  // every fixture came back
}

TEST(decode_image, supported_extensions) {
    // The ending after the last dot is compared without regard to case. A dot in a folder name
    // doesn't count, as dir.png/x shows, and a bare png has no ending at all.
    struct {
        char const* path;
        bool supported;
    } const cases[] = {{"a/photo.JPG", true}, {"x.jpeg", true}, {"x.tiff", false}, {"x.WebP", true},
                       {"x.hdr", true},       {"png", false},   {"dir.png/x", false}, {"x.", false}};
    for (auto const& c : cases) EXPECT_EQ(is_supported_image_file(c.path), c.supported) << c.path;
}

TEST(decode_image, bad_data_gives_false_and_leaves_outputs) {
    // The outputs start from marker values and are shared by all the inputs below; alpha starts as
    // true so that clearing it is noticed.
    std::vector<uint32_t> pixels{7};
    int32_t w = -1, h = -1;
    bool alpha = true;
    // A PNG header claiming 100000 x 100000, a truncated GIF, and noise.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29);
    // Lengths are given explicitly because the literals contain zero bytes, at which the string
    // constructor would otherwise stop. The fourth input is an ICO header that announces one entry
    // and then ends.
    for (std::string const& bytes : {huge, std::string("GIF89a\x10\0\x10\0", 10), std::string(100, '\x5a'),
                                     std::string("\0\0\1\0\1\0", 6), std::string()}) {
        EXPECT_FALSE(decode(bytes, &pixels, &w, &h, &alpha));
        EXPECT_EQ(pixels, std::vector<uint32_t>{7});
        EXPECT_EQ(w, -1);
        EXPECT_TRUE(alpha);
    }
}

}  // namespace
