// The building model import in process: reads a file, imports it RUNS times and prints one JSON line
// with the best time, the openings and elements found and the peak resident memory; --dump prints
// the openings first, one a line, for a look at what the import made.
//   paintcalc-bench-import [--dump] [--runs N] MODEL.ifc
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "import/ifc.h"

using namespace paintcalc;

int main(int argc, char** argv) {
    bool dump = false;
    int runs = 5;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--dump"))
            dump = true;
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: paintcalc-bench-import [--dump] [--runs N] MODEL.ifc\n");
        return 2;
    }
    // Read at its exact size, so that the peak before the import is the program and the file.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 2;
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    double best = 1e300;
    std::size_t openings = 0;
    long long elements = 0;
    for (int r = 0; r < runs; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        auto result = ReadIfc(bytes, "model.ifc");
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms < best) best = ms;
        if (!result) {
            std::printf("{\"problem\": \"%s\"}\n", result.problem().text().c_str());
            return 1;
        }
        openings = result->openings.size();
        elements = 0;
        for (const auto& o : result->openings) elements += o.count;
        if (dump && r == 0) {
            for (const auto& o : result->openings) {
                std::printf("%s | %s | %s | w=%s h=%s a=%s | %lld | ids %zu | flags:", o.storey.c_str(),
                            o.mark.c_str(), o.name.c_str(), o.width.c_str(), o.height.c_str(), o.area.c_str(),
                            o.count, o.source.ids.size());
                for (const auto& f : o.flags) std::printf(" [%s]", f.c_str());
                std::printf(" | %s\n", o.sizeNote.c_str());
            }
            for (const auto& s : result->skipped) std::printf("skipped: %s\n", s.c_str());
        }
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf(
        "{\"bytes\": %zu, \"best_ms\": %.2f, \"openings\": %zu, \"elements\": %lld, \"peak_kib\": %ld, "
        "\"before_kib\": %ld}\n",
        bytes.size(), best, openings, elements, after.ru_maxrss, before.ru_maxrss);
}
