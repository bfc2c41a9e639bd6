#pragma once
// Our time over a peer's, measured in the same process run, printed beside
// the goal it is judged by and the machine's load when the benchmark began,
// so that a figure read from the output carries its pass line and the
// conditions it was taken in.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The counters "load_at_start" (the one-minute load average, -1 when
// unknown) at construction, and for each ratio added "NAME" and
// "NAME_goal"; the label says of each median ratio whether it met its goal.
class pass_lines {
public:
    explicit pass_lines(benchmark::State& state) : state_(state) {
        double load[1];
        state_.counters["load_at_start"] = getloadavg(load, 1) == 1 ? load[0] : -1;
    }

    // `median` and `tail` are ours over the peer's at the median and the
    // tail; the goal is an upper bound on the median.
    void add(std::string const& name, double median, double tail, double goal) {
        state_.counters[name] = median;
        state_.counters[name + "_tail"] = tail;
        state_.counters[name + "_goal"] = goal;
        char line[128];
        std::snprintf(line, sizeof line, "%s%s %.2f (tail %.2f) goal <= %.2f: %s", label_.empty() ? "" : "; ",
                      name.c_str(), median, tail, goal, median <= goal ? "met" : "NOT MET");
        label_ += line;
        state_.SetLabel(label_);
    }

private:
    benchmark::State& state_;
    std::string label_;
};
