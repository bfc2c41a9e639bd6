#pragma once
// Runs work in a forked child and reads back its answer, how long it took
// and the most memory it held beyond what it started with: how a test shows
// that hostile input costs little, without the test process paying for it.

#include <functional>
#include <string>

namespace test_support {

struct measured_outcome {
    std::string text;             // what `work` returned, or how the child failed
    double seconds = 0;
    long peak_growth_kib = 0;     // resident peak above the child's start
};

measured_outcome measure_in_child(std::function<std::string()> const& work);

}  // namespace test_support
