// paintcalc-make-schedule: writes a schedule for `paintcalc-cli --batch` that mixes all 26
// calculators, the way an estimator's script would feed them.
//   paintcalc-make-schedule LINES [SEED]   > schedule.tsv
//   paintcalc-make-schedule --failing PERCENT LINES [SEED]
//
// Each line names a calculator drawn at random, then fills its input fields with measurements
// ("12,5", "3", ",75", "1E2" ...) and ticks some of its boxes. About nine lines in ten give a
// result; the rest are the other outcomes in the proportions of a careless day: input errors
// (empty fields, wrong ticks), texts that do not convert, a few lines the tool cannot use.
// The lines are drawn by trying random fillings and keeping one of the wanted outcome, so the
// mix holds for every calculator, whatever its tests. Same LINES and SEED, same file.
// With --failing, PERCENT lines in a hundred end in an input or conversion error, the rest in a
// result (every line names a calculator and controls it has).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/fillings.h"

using namespace paintcalc;
using namespace paintcalc::bench;

int main(int argc, char* argv[]) {
    int failing = -1;
    if (argc > 2 && std::string(argv[1]) == "--failing") {
        failing = std::atoi(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc < 2 || argc > 3 || failing > 100) {
        std::fputs("usage: paintcalc-make-schedule [--failing PERCENT] LINES [SEED] > schedule.tsv\n",
                   stderr);
        return 64;
    }
    const long lines = std::strtol(argv[1], nullptr, 10);
    const unsigned long seed = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 8;
    const std::vector<Unit> units = Units();
    if (units.empty() || lines < 0) return 64;
    Filler f(seed);
    Inputs in;
    std::string out;
    for (long n = 0; n < lines; ++n) {
        const std::string line =
            failing < 0 ? ScheduleLine(units, f, in) : FailingMixLine(units, f, in, failing);
        out += line;
        out += '\n';
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
