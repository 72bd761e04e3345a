// A paste into the cuvette well table as the view makes it: the clipboard's text read into cells,
// then stored into the wells' volumes and the table. Time per cell stays flat from 1 000 to 64 000
// cells (a paste grows the table to 65 536 cells at most) for both shapes a paste takes (one well of
// many readings: a recording's column pasted by mistake; many wells of one reading) when the paste is
// linear; 64 000 cells must take well under a second.

#include "workflow/CuvettePaste.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// cells readings in wells of perWell readings each: one line a well, its readings after a tab each.
std::u16string pasteText(std::size_t cells, std::size_t perWell) {
    std::u16string text;
    for (std::size_t well = 0; well < cells / perWell; ++well) {
        for (std::size_t reading = 0; reading < perWell; ++reading) {
            const std::string value = std::to_string(0.001 * static_cast<double>((well + reading) % 997));
            text += std::u16string(u"\t") + std::u16string(value.begin(), value.end());
        }
        text += u"\r\n";
    }
    return text;
}

void paste(benchmark::State& state, std::size_t perWell) {
    const auto cells = static_cast<std::size_t>(state.range(0));
    const std::u16string text = pasteText(cells, perWell == 0 ? cells : perWell);
    for (auto _ : state) {
        const Tarvik::CuvettePaste read = Tarvik::ReadCuvettePaste(text);
        std::vector<double> volumes;
        Tarvik::CuvetteTable table;
        Tarvik::ApplyCuvettePaste(read, 1, 1, 1e-6, 1e-3, volumes, table);
        benchmark::DoNotOptimize(table.cells.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_PasteOneWellOfManyReadings(benchmark::State& state) {
    paste(state, 0);
}

void BM_PasteManyWellsOfOneReading(benchmark::State& state) {
    paste(state, 1);
}

} // namespace

BENCHMARK(BM_PasteOneWellOfManyReadings)->RangeMultiplier(8)->Range(1000, 64000)->Complexity();
BENCHMARK(BM_PasteManyWellsOfOneReading)->RangeMultiplier(8)->Range(1000, 64000)->Complexity();
