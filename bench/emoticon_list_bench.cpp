// The emoticon pack list is rebuilt after every archive that arrives: with a long list whose archives
// all fail, each rebuild once searched the installed list for every waiting pack and froze the main
// thread. Times building a list and five rebuilds at 2,000 and at 8,000 packs; a rebuild in one pass
// grows about four times from the one to the other, a search in a loop sixteen times.
//
//   build-release/bench/emoticon_list_bench

#include "App/EmoticonPackList.h"
#include "bench/support/Comparison.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

kit::Value pack(const std::string& id, const std::string& version)
{
    return { { "empackId", id }, { "empackver", version }, { "empackDownloadUrl", "http://127.0.0.1/" + id + ".zip" } };
}

// Milliseconds to build the list of `packs` and record it after each of five archives.
double rebuildMilliseconds(int packs)
{
    kit::Value installed = kit::Value::array();
    kit::Value newest = kit::Value::array();
    for (int i = 0; i < packs; ++i) {
        installed.push_back(pack(std::to_string(i), "1"));
        newest.push_back(pack(std::to_string(i), "2"));
    }
    const auto started = std::chrono::steady_clock::now();
    zelmora::EmoticonPackList list(std::move(installed), std::move(newest));
    std::size_t recorded = 0;
    for (int i = 0; i < 5; ++i) {
        list.packDidInstall(std::to_string(i));
        recorded += list.installedList().size();
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    return recorded == std::size_t(packs) * 5 ? took.count() : 0;
}

double fastestOf(int runs, int packs)
{
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        double took = rebuildMilliseconds(packs);
        best = i == 0 ? took : std::min(best, took);
    }
    return best;
}

} // namespace

int main()
{
    const double small = fastestOf(5, 2000);
    const double large = fastestOf(5, 8000);
    bench::printFigure("emoticon list, build and 5 rebuilds at 8,000 packs", large, "ms", "well under 100 ms");
    bench::printFigure("emoticon list, growth from 2,000 to 8,000 packs", small > 0 ? large / small : 0, "x",
        "about 4 (linear)");
    return small > 0 && large > 0 ? 0 : 1;
}
