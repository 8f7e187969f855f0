// SPDX-License-Identifier: GPL-3.0-or-later
// The recycling machine's rounds: generating one, with the search that makes sure the round's
// goal can be reached (and the machines made again when it cannot), per subject and round;
// and the rounds of a whole game from round 1 to round 10.
#include <benchmark/benchmark.h>

#include "core/random.h"
#include "drills/recycler/recycler.h"
#include "platform/runner.h"
#include "shell/shell_state.h"

namespace {

void BM_GenerateRound(benchmark::State& state) {
    plat::HeadlessSession session;
    const int subject = static_cast<int>(state.range(0));
    const int round = static_cast<int>(state.range(1));
    uint32_t seed = 1;
    for (auto _ : state) {
        seedRandom(seed++);
        generateRound(subject, round);
        benchmark::DoNotOptimize(recyclerMachine.columns);
    }
}
// Round 8 of the multiplicative subjects is the hardest to finish; round 1 the easiest.
BENCHMARK(BM_GenerateRound)
    ->Args({1, 1})
    ->Args({1, 9})
    ->Args({2, 9})
    ->Args({4, 8})
    ->Args({5, 8})
    ->Args({6, 8})
    ->Unit(benchmark::kMicrosecond);

void BM_PerfectGameRounds(benchmark::State& state) {
    plat::HeadlessSession session;
    const int subject = static_cast<int>(state.range(0));
    uint32_t seed = 1;
    for (auto _ : state) {
        seedRandom(seed++);
        for (int round = 1; round <= kRecyclerLastRound; ++round) generateRound(subject, round);
        benchmark::DoNotOptimize(recyclerMachine.columns);
    }
}
BENCHMARK(BM_PerfectGameRounds)->DenseRange(1, kRecyclerSubjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
