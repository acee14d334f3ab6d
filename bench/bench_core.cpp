// paintcalc-bench-core: in-process figures of the core with Google Benchmark: one press of each
// calculator (a filling that gives a result, and one that ends in an input error), the number
// routines, and one schedule line of the headless tool from text to outcome line.
//   paintcalc-bench-core [--benchmark_filter=REGEX] [other Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fillings.h"
#include "bench/reference_format.h"
#include "frame/batch.h"
#include "frame/numbers.h"

using namespace paintcalc;
using namespace paintcalc::bench;

namespace {

// The first random filling of the calculator whose press ends in `wanted`; false if none of
// many tries does.
bool FindFilling(const Unit& u, Outcome::Kind wanted, Filler& f, Inputs& in) {
    for (int tries = 0; tries < 5000; ++tries) {
        Line(u, f, tries % 3 == 2 ? 1 : 0, in);
        if (Calculate(u.def->rule, in).kind == wanted) return true;
    }
    return false;
}

void RegisterPresses() {
    static std::vector<Unit> units = Units();
    Filler f(26);
    for (const Unit& u : units) {
        for (Outcome::Kind kind : {Outcome::Kind::Result, Outcome::Kind::InputError}) {
            Inputs in;
            if (!FindFilling(u, kind, f, in)) continue;
            const std::string name =
                std::string(kind == Outcome::Kind::Result ? "Press/" : "PressInputError/") + u.def->unit;
            benchmark::RegisterBenchmark(name.c_str(), [rule = u.def->rule, in](benchmark::State& state) {
                for (auto _ : state) {
                    Outcome o = Calculate(rule, in);
                    benchmark::DoNotOptimize(o);
                }
            });
        }
    }
}

const char* const kTexts[] = {"12,5", "0,75", "1234,567", "3", ",5", "2,5E2", "  7,25  ", "1,2,3"};

void BM_ParseNumber(benchmark::State& state) {
    for (auto _ : state)
        for (const char* t : kTexts) {
            auto v = ParseNumber(t);
            benchmark::DoNotOptimize(v);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(kTexts)));
}
BENCHMARK(BM_ParseNumber);

const double kValues[] = {12.5 * 2.6, 0.75 * 1.05, 1234.567, 3.0 * 2.2, 98765.4321, 0.125, 7.875, 1e15};

void BM_RoundHalfUp(benchmark::State& state) {
    for (auto _ : state)
        for (double x : kValues) {
            auto r = RoundHalfUp(x, 2);
            benchmark::DoNotOptimize(r);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(kValues)));
}
BENCHMARK(BM_RoundHalfUp);

// Shown values (rounded to hundredths), as every result field receives them.
std::vector<Extended> ShownValues() {
    std::vector<Extended> v;
    for (double x : kValues) v.push_back(*RoundHalfUp(x, 2));
    return v;
}

void BM_FormatNumber(benchmark::State& state) {
    const std::vector<Extended> values = ShownValues();
    for (auto _ : state)
        for (Extended v : values) {
            std::string s = FormatNumber(v);
            benchmark::DoNotOptimize(s);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_FormatNumber);

// The same values through the library's digits (ReferenceFormat): the yardstick that shows what
// FormatNumber's integer digits save.
void BM_FormatNumberByLibrary(benchmark::State& state) {
    const std::vector<Extended> values = ShownValues();
    for (auto _ : state)
        for (Extended v : values) {
            std::string s = ReferenceFormat(v);
            benchmark::DoNotOptimize(s);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_FormatNumberByLibrary);

// Schedule lines in the mix of paintcalc-make-schedule, from the text of the line to the
// outcome line.
void BM_BatchLine(benchmark::State& state) {
    static const std::vector<std::string> lines = [] {
        const std::vector<Unit> units = Units();
        Filler f(8);
        Inputs in;
        std::vector<std::string> l;
        for (int i = 0; i < 4096; ++i) l.push_back(ScheduleLine(units, f, in));
        return l;
    }();
    Inputs scratch;
    std::string out;
    size_t i = 0;
    for (auto _ : state) {
        out.clear();
        cli::AppendBatchLine(lines[i++ & 4095], scratch, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BatchLine);

}  // namespace

int main(int argc, char** argv) {
    RegisterPresses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
