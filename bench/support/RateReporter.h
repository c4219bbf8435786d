#pragma once

// Prints the usual table and remembers each benchmark's items per second (the median when it is
// repeated), so that a benchmark program can print how two of its figures compare.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RateReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            auto found = run.counters.find("items_per_second");
            bool single = run.run_type == Run::RT_Iteration;
            if (found != run.counters.end() && (single || run.aggregate_name == "median"))
                m_rates[keyOf(run.run_name)] = found->second.value;
        }
    }

    // "BM_Name", or "BM_Name/8" for the run with argument 8; 0 when it did not run.
    double rate(const std::string& name) const
    {
        auto found = m_rates.find(name);
        return found == m_rates.end() ? 0 : found->second;
    }

private:
    static std::string keyOf(const benchmark::BenchmarkName& name)
    {
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

    std::map<std::string, double> m_rates;
};

} // namespace bench
