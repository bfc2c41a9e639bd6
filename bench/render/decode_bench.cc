// decode_image of PNG, JPEG and WebP photographs against gdk-pixbuf
// decoding the same bytes. The photographs are made once per run: smooth
// light, edges and sensor noise at 1600 x 1200.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/render/pixbuf_decode_peer.h"
#include "tests/support/median_and_tail.h"
#include "render/decode_image.h"
#include "tests/support/oracle.h"

namespace {

// Both decoders work from one in-memory copy of the encoded bytes per format, so neither image
// generation nor file reading falls inside a timed loop. The first call has Python write the three
// files; each format's bytes are then read on first use and kept in function statics for the rest
// of the process. The two benchmark functions fetch that reference before their loops start and
// then do one full decode per iteration, flagging the run with an error if a decode fails.
std::string const& photograph(std::string const& format) {
    static std::string const dir = [] {
        std::string d = "/tmp/corvane-render-bench";
        // The random generator has a fixed seed, so the noise does not vary between runs, and all
        // three files are saved from the same array.
        test_support::run_python(
            "import sys, os, numpy as np\nfrom PIL import Image\nd = sys.argv[1]\nos.makedirs(d, exist_ok=True)\n"
            "h, w = 1200, 1600\ny, x = np.mgrid[0:h, 0:w]\nrng = np.random.default_rng(7)\n"
            "base = np.stack([128 + 100 * np.sin(x / 97.0), 128 + 90 * np.cos(y / 61.0), 128 + 80 * np.sin((x + y) / 143.0)], -1)\n"
            "base += ((x // 200 + y // 150) % 2)[..., None] * 30 + rng.normal(0, 6, (h, w, 3))\n"
            "im = Image.fromarray(np.clip(base, 0, 255).astype(np.uint8))\n"
            "im.save(d + '/photo.png'); im.save(d + '/photo.jpg', quality=90); im.save(d + '/photo.webp', quality=85)\n",
            {}, {d});
        return d;
    }();
    static std::string png, jpg, webp;
    // Any name other than png or jpg selects the webp string, so a further format needs a string
    // of its own here.
    std::string& bytes = format == "png" ? png : format == "jpg" ? jpg : webp;
    // Empty stands for not read yet; the second benchmark of a format finds the bytes already
    // loaded.
    if (bytes.empty()) {
        std::ifstream in(dir + "/photo." + format, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

void ours(benchmark::State& state, std::string const& format) {
    std::string const& bytes = photograph(format);
    for (auto _ : state) {
        // Declared inside the loop so that each decode starts from an empty vector and pays for
        // its own storage, as the pixbuf side pays for a new loader.
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        bool ok = decode_image(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), &pixels, &w, &h);
        if (!ok) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}

void pixbuf_peer(benchmark::State& state, std::string const& format) {
    std::string const& bytes = photograph(format);
    for (auto _ : state) {
        if (!pixbuf_peer_decode(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size()))
            state.SkipWithError("no loader for the format");
    }
}

}  // namespace

BENCHMARK_CAPTURE(ours, png, std::string("png"))->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK_CAPTURE(pixbuf_peer, png, std::string("png"))->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK_CAPTURE(ours, jpg, std::string("jpg"))->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK_CAPTURE(pixbuf_peer, jpg, std::string("jpg"))->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK_CAPTURE(ours, webp, std::string("webp"))->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK_CAPTURE(pixbuf_peer, webp, std::string("webp"))->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
