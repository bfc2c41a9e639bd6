// triangulate_polygon against earcut's C++ core through its Python binding,
// on 10,000-point star polygons where the binding's call overhead is small.
// earcut's calls are timed inside Python, one time per call, and reported
// through manual timing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/median_and_tail.h"
#include "render/opengl/triangulate_polygon.h"
#include "tests/support/oracle.h"

namespace {

// Both sides triangulate one polygon, generated on first use from a fixed seed and kept for the
// process. Our side is timed by the benchmark loop itself. The peer runs its whole series in a
// single Python process beforehand, and its loop merely replays the recorded seconds, so
// interpreter start-up and input parsing never reach the result.
std::vector<vec2> const& polygon() {
    static std::vector<vec2> const points = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> angle(0, 2 * M_PI), radius(300, 1000);
        std::vector<double> angles(10000);
        for (double& a : angles) a = angle(random);
        // Visiting the angles in ascending order takes the outline once around the origin, so the
        // edges do not cross however the radius jumps between 300 and 1000.
        std::sort(angles.begin(), angles.end());
        std::vector<vec2> result;
        for (double a : angles) {
            double const r = radius(random);
            result.push_back({r * std::cos(a), r * std::sin(a)});
        }
        return result;
    }();
    return points;
}

void ours(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(triangulate_polygon(polygon()).data());
}

void earcut_peer(benchmark::State& state) {
    std::ostringstream input;
    // Seventeen significant digits carry a double through text unchanged, so Python receives
    // exactly the same points.
    input.precision(17);
    for (vec2 p : polygon()) input << p.x << ' ' << p.y << '\n';
    std::istringstream times(test_support::run_python(R"(
import sys, time
import numpy as np
import mapbox_earcut
points = np.array([[float(v) for v in line.split()] for line in sys.stdin if line.strip()])
rings = np.array([len(points)], dtype=np.uint32)
for _ in range(400):
    start = time.perf_counter()
    mapbox_earcut.triangulate_float64(points, rings)
    print(time.perf_counter() - start)
)", input.str()));
    std::vector<double> seconds;
    for (double t; times >> t;) seconds.push_back(t);
    if (seconds.empty()) {
        state.SkipWithError("no earcut");
        return;
    }
    size_t next = 0;
    // The loop may ask for more iterations than the 400 samples, so the index wraps: iteration 400
    // reuses sample 0. This relies on UseManualTime at registration.
    for (auto _ : state) state.SetIterationTime(seconds[next++ % seconds.size()]);
}

}  // namespace

BENCHMARK(ours)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(earcut_peer)->UseManualTime()->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
