#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace zent::bench {

// The console reporter that also keeps each benchmark's time per iteration, for
// printing ratios against an anchor: under its function name, under its function
// name with its arguments ("BM_X/rows:10") and under its full name; the median when
// run with repetitions, else the one run.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) continue;
            const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            const std::string withArgs =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                for (const auto& name : {run.run_name.function_name, withArgs, run.run_name.str()})
                    medians_[name] = perIteration;
            } else if (run.run_type == Run::RT_Iteration) {
                for (const auto& name : {run.run_name.function_name, withArgs, run.benchmark_name()})
                    seconds[name] = perIteration;
            }
        }
        for (const auto& [name, median] : medians_) seconds[name] = median;
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace zent::bench
