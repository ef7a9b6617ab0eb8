// Costs of the statistics library: exact rank distributions, quantiles over their grids, and the
// critical-value look-ups, cold and remembered.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "statlib/CriticalValues.h"
#include "statlib/Distributions.h"
#include "statlib/ExactProbabilities.h"
#include "statlib/Matrix.h"

namespace kaldo {
namespace {

// U near the two-sided 5% point of groups of 9 and n.
int FivePercentU(int m, int n) {
    const double sd = std::sqrt(m * static_cast<double>(n) * (m + n + 1) / 12);
    return static_cast<int>(m * static_cast<double>(n) / 2 - 1.96 * sd);
}

void BM_MannWhitneyExactP(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const int u = FivePercentU(m, n);
    for (auto _ : state) benchmark::DoNotOptimize(MannWhitneyExactP(m, n, u));
    state.counters["u"] = u;
}
BENCHMARK(BM_MannWhitneyExactP)->Args({9, 30})->Args({9, 1000})->Args({9, 10000})->Unit(benchmark::kMicrosecond);

// Doubled mid-ranks of m + n values in `levels` equal tie groups, or, with levels 0, of distinct
// values but for one tied pair (the most work for the count, which goes a tie group at a time).
std::vector<int> DoubledTiedRanks(int total, int levels) {
    std::vector<int> ranks;
    if (levels == 0) {
        for (int i = 1; i <= total; ++i) ranks.push_back(2 * i);
        ranks[0] = ranks[1] = 3;
        return ranks;
    }
    int below = 0;
    for (int g = 0; g < levels; ++g) {
        const int size = total / levels + (g < total % levels ? 1 : 0);
        for (int i = 0; i < size; ++i) ranks.push_back(2 * below + size + 1);
        below += size;
    }
    return ranks;
}

// The exact p with ties for 9 against n, at the 5 % point and just below the middle, where the
// count runs furthest.
void BM_RankSumExactPWithTies(benchmark::State& state) {
    const int m = 9, n = static_cast<int>(state.range(0));
    const std::vector<int> ranks = DoubledTiedRanks(m + n, static_cast<int>(state.range(1)));
    const long long w =
        state.range(2) ? 2LL * FivePercentU(m, n) + m * (m + 1) : static_cast<long long>(m) * (m + n + 1) - 1;
    for (auto _ : state) benchmark::DoNotOptimize(RankSumExactPWithTies(ranks, m, w));
}
BENCHMARK(BM_RankSumExactPWithTies)
    ->ArgsProduct({{30, 1000}, {0, 5}, {0, 1}})
    ->ArgNames({"n", "levels", "at5pct"})
    ->Unit(benchmark::kMillisecond);

void BM_WilcoxonExactP(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double sd = std::sqrt(n * (n + 1.0) * (2 * n + 1) / 24);
    const int t = static_cast<int>(n * (n + 1.0) / 4 - 1.96 * sd);
    for (auto _ : state) benchmark::DoNotOptimize(WilcoxonExactP(n, t));
    state.counters["t"] = t;
}
BENCHMARK(BM_WilcoxonExactP)->Arg(19)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FisherTableP(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FisherTableP(120, 380, 410, 90));
}
BENCHMARK(BM_FisherTableP);

const std::vector<double> kProbabilities = {1e-300, 1e-50, 1e-10, 1e-4, 0.001, 0.01, 0.025, 0.05,
                                            0.1,    0.25,  0.5,   0.75, 0.9,   0.95, 0.99};
const std::vector<int> kDfs = {1, 2, 3, 5, 10, 30, 100, 1000, 100000};

// One iteration evaluates the quantile at every point of its grid (the items per second are
// single evaluations).
void BM_NormalUpperQuantileGrid(benchmark::State& state) {
    for (auto _ : state)
        for (double p : kProbabilities) benchmark::DoNotOptimize(NormalUpperQuantile(p));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kProbabilities.size()));
}
BENCHMARK(BM_NormalUpperQuantileGrid);

void BM_TUpperQuantileGrid(benchmark::State& state) {
    for (auto _ : state)
        for (int df : kDfs)
            for (double p : kProbabilities) benchmark::DoNotOptimize(TUpperQuantile(df, p));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kDfs.size() * kProbabilities.size()));
}
BENCHMARK(BM_TUpperQuantileGrid)->Unit(benchmark::kMicrosecond);

void BM_FUpperQuantileGrid(benchmark::State& state) {
    for (auto _ : state)
        for (int m : kDfs)
            for (int n : {1, 4, 7, 30, 1000})
                for (double p : kProbabilities) benchmark::DoNotOptimize(FUpperQuantile(m, n, p));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kDfs.size() * 5 * kProbabilities.size()));
}
BENCHMARK(BM_FUpperQuantileGrid)->Unit(benchmark::kMillisecond);

void BM_ChiSquareUpperQuantileGrid(benchmark::State& state) {
    for (auto _ : state)
        for (int df : kDfs)
            for (double p : kProbabilities) benchmark::DoNotOptimize(ChiSquareUpperQuantile(df, p));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kDfs.size() * kProbabilities.size()));
}
BENCHMARK(BM_ChiSquareUpperQuantileGrid)->Unit(benchmark::kMicrosecond);

void BM_TUpperPGrid(benchmark::State& state) {
    const double ts[] = {-3, 0.5, 1.96, 4, 30};
    for (auto _ : state)
        for (int df : kDfs)
            for (double t : ts) benchmark::DoNotOptimize(TUpperP(df, t));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kDfs.size() * 5));
}
BENCHMARK(BM_TUpperPGrid)->Unit(benchmark::kMicrosecond);

// A look-up of an argument met before: what an analysis pays on its second and later calls.
void BM_StudentizedRangeRemembered(benchmark::State& state) {
    StudentizedRange05(5, 20);
    for (auto _ : state) benchmark::DoNotOptimize(StudentizedRange05(5, 20));
}
BENCHMARK(BM_StudentizedRangeRemembered);

void BM_DunnettRemembered(benchmark::State& state) {
    DunnettCritical01(4, 20);
    for (auto _ : state) benchmark::DoNotOptimize(DunnettCritical01(4, 20));
}
BENCHMARK(BM_DunnettRemembered);

void BM_GrubbsCritical(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GrubbsCritical05(37));
}
BENCHMARK(BM_GrubbsCritical);

// A first look-up for a new df, with the number of means met before: one root search.
void BM_StudentizedRangeNewDf(benchmark::State& state) {
    StudentizedRange05(6, 10);
    int df = 1000;
    for (auto _ : state) benchmark::DoNotOptimize(StudentizedRange05(6, ++df));
}
BENCHMARK(BM_StudentizedRangeNewDf)->Unit(benchmark::kMillisecond);

void BM_DunnettNewDf(benchmark::State& state) {
    DunnettCritical05(6, 10);
    int df = 1000;
    for (auto _ : state) benchmark::DoNotOptimize(DunnettCritical05(6, ++df));
}
BENCHMARK(BM_DunnettNewDf)->Unit(benchmark::kMillisecond);

// The very first look-up for a number of means: tabulating its normal-theory distribution as well.
void BM_StudentizedRangeFirstForMeans(benchmark::State& state) {
    int k = 40;
    for (auto _ : state) benchmark::DoNotOptimize(StudentizedRange05(++k, 20));
}
BENCHMARK(BM_StudentizedRangeFirstForMeans)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_DunnettFirstForGroups(benchmark::State& state) {
    int p = 0;
    for (auto _ : state) benchmark::DoNotOptimize(DunnettCritical01(++p, 30));
}
BENCHMARK(BM_DunnettFirstForGroups)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_Matrix15Invert(benchmark::State& state) {
    CMatrix15 m;
    for (int i = 1; i <= 15; ++i)
        for (int j = 1; j <= 15; ++j) m.SetElement(i, j, 1.0 / (i + j) + (i == j ? 1.0 : 0.0));
    for (auto _ : state) benchmark::DoNotOptimize(m.Invert(15));
}
BENCHMARK(BM_Matrix15Invert);

}  // namespace
}  // namespace kaldo

BENCHMARK_MAIN();
