/*
 * Builds each shared object on the first call and returns the same one afterwards, so its cost
 * falls on whichever caller comes first.
 */
#include "bench/Fixtures.h"

#include "host/simulation/Simulation.h"

#include <vector>

namespace bench {

Vantrel::ModuleHost& LoadedModule() {
    // Never deleted, so no destructor at exit can unload the module before other static objects
    // that still use it.
    static auto* host = new Vantrel::ModuleHost;
    return *host;
}

const Vantrel::Recording& TwoHourRecording() {
    static const Vantrel::Recording made = [] {
        constexpr double kHours = 2.0;
        PvSim::SimParams params = PvSim::SimParams::occlusionPreset();
        params.duration = 600.0;
        params.occlusionStart = 200.0;
        params.occlusionDuration = 60.0;
        params.pressureNoise = 0.4;
        params.volumeNoise = 0.3;
        const Vantrel::Recording piece = PvSim::simulate(params).recording;
        const Vantrel::Record& record = piece.record(0);
        // 2 h * 3600 / 600 s gives 12 copies; the occlusion at 200 s therefore comes again at 800
        // s, 1400 s and so on, with identical noise.
        const int repeats = static_cast<int>(kHours * 3600.0 / params.duration);
        std::vector<std::vector<float>> columns;
        for (std::size_t c = 0; c < record.channelCount(); ++c) {
            const auto samples = record.samples(c);
            std::vector<float> column;
            column.reserve(samples.size() * static_cast<std::size_t>(repeats));
            for (int r = 0; r < repeats; ++r)
                column.insert(column.end(), samples.begin(), samples.end());
            columns.push_back(std::move(column));
        }
        Vantrel::Recording whole(piece.channels());
        whole.addRecord(Vantrel::Record(1.0 / record.sampleRate(), std::move(columns)));
        return whole;
    }();
    return made;
}

} // namespace bench
