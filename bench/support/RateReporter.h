#pragma once

// Prints the usual table and remembers each benchmark's items per second (the median when it is
// repeated) and which runs failed, so that a benchmark program can print how two of its figures
// compare and how many of its rounds gave no figure.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace bench {

class RateReporter final : public benchmark::ConsoleReporter {
public:
    // Reads --benchmark_color as the library's own reporter does (a reporter of our own is not
    // told): call before benchmark::Initialize, which takes the flags out of argv.
    RateReporter(int argc, char** argv)
        : ConsoleReporter(colored(argc, argv) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred)
                m_failed.insert(keyOf(run.run_name));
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

    // Whether the run stopped with an error (SkipWithError): it has no rate.
    bool failed(const std::string& name) const { return m_failed.contains(name); }

private:
    // "auto" (the default) colours a terminal only; false, no and 0 never colour.
    static bool colored(int argc, char** argv)
    {
        std::string_view value = "auto";
        constexpr std::string_view flag = "--benchmark_color=";
        for (int i = 1; i < argc; ++i) {
            std::string_view argument = argv[i];
            if (argument.substr(0, flag.size()) == flag)
                value = argument.substr(flag.size());
        }
        if (value == "auto")
            return isatty(fileno(stdout)) != 0;
        return value == "true" || value == "yes" || value == "1";
    }

    static std::string keyOf(const benchmark::BenchmarkName& name)
    {
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

    std::map<std::string, double> m_rates;
    std::set<std::string> m_failed;
};

} // namespace bench
