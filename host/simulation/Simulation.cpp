/*
 * Turns a parameter set into a recording with the truth of its beats, and writes the result as
 * three files that share one base path. One generator supplies the samples, the beats and the
 * derived values, so all three describe the same run. The derived text is kept in the result and
 * later appended to the parameter file, without running the model again.
 */
#include "host/simulation/Simulation.h"

#include "host/recording/DelimitedExport.h"
#include "host/recording/TextCells.h"
#include "host/simulation/ParamsText.h"
#include "host/simulation/PvGenerator.h"
#include "host/simulation/TruthText.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace PvSim {

namespace {

std::string calibrationText(const SimParams& params) {
    using Vantrel::numberText;
    std::string text;
    if (params.cuvetteWells > 0) {
        text += "# derived: cuvette wells in record 2, " + numberText(params.wellDuration) + " s each:";
        for (std::int64_t well = 1; well <= params.cuvetteWells; ++well) {
            // Wells count from 1. With the defaults the first holds 10 uL and reads (10 + 4) / 20
            // = 0.7 mS, the second 20 uL and 1.2 mS.
            const double volume = static_cast<double>(well) * params.wellStep;
            text += " " + numberText(volume) + " uL at " +
                    numberText((volume - params.cuvetteIntercept) / params.cuvetteSlope) + " mS;";
        }
        // Turns the last well's semicolon into the line end; the count above 0 guarantees there is
        // one.
        text.back() = '\n';
    }
    for (std::int64_t bolus = 0; bolus < params.salineBoluses; ++bolus) {
        const double start = params.bolusStart + static_cast<double>(bolus) * params.bolusInterval;
        text += "# derived: saline bolus " + std::to_string(bolus + 1) + " from " + numberText(start) +
                " s to " + numberText(start + params.bolusDuration) + " s\n";
    }
    return text;
}

// Reads the values back from the generator because rounding shifts them: 350 beats/min at 1 kHz
// becomes 171 samples, about 350.9 beats/min.
std::string derivedText(const PvGenerator& generator, const SimParams& params) {
    using Vantrel::numberText;
    return "# derived: a beat of " + std::to_string(generator.beatTicks()) + " samples (" +
           numberText(generator.heartRate()) + " beats/min); end-systole " +
           std::to_string(generator.endSystoleTicks()) + " samples after the R wave\n" +
           "# derived: elastance stretched to tau1 = " + numberText(generator.elastance().tau1()) +
           " s, tau2 = " + numberText(generator.elastance().tau2()) + " s\n" + calibrationText(params);
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk may show only now. The stream keeps earlier
    // errors, so one test after it covers opening, writing and closing.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

Simulation simulate(const SimParams& params) {
    // An empty list of R waves selects the rhythm of the parameters.
    return simulate(params, {});
}

Simulation simulate(const SimParams& params, std::vector<Vantrel::Tick> rWaves) {
    PvGenerator generator(params, std::move(rWaves));
    std::vector<std::vector<float>> columns;
    // Rounds because a product such as 0.29 * 100 lies just below 29 and would lose a sample if
    // truncated. The constructor has already validated params.
    generator.generate(static_cast<Vantrel::Tick>(std::llround(params.duration * params.sampleRate)),
                       columns);
    Vantrel::Recording recording(PvGenerator::channels(params));
    recording.addRecord(Vantrel::Record(generator.tickPeriod(), std::move(columns)));
    if (params.cuvetteWells > 0)
        recording.addRecord(Vantrel::Record(generator.tickPeriod(), generator.cuvetteWells()));
    return {std::move(recording), generator.beats(), derivedText(generator, params)};
}

Vantrel::ExportOptions sampleExportOptions() {
    Vantrel::ExportOptions options;
    options.decimals = 3;
    return options;
}

std::string paramsFileText(const SimParams& params, const Simulation& simulation) {
    return "# pvsim parameters: name = value  # unit and meaning\n" + formatParams(params) +
           simulation.derived;
}

void writeSimulationFiles(const std::filesystem::path& base, const SimParams& params,
                          const Simulation& simulation) {
    // Suffixes are appended as text, so a base of "run.1" gives "run.1.csv" and keeps its ".1".
    const std::string stem = base.string();
    // A second record exists only with cuvette wells; otherwise record 0 is the whole recording.
    if (simulation.recording.recordCount() > 1)
        writeText(stem + ".csv",
                  Vantrel::exportDelimitedRecording(simulation.recording, sampleExportOptions()));
    else
        Vantrel::writeDelimitedFile(stem + ".csv", simulation.recording, 0, sampleExportOptions());
    writeText(stem + ".truth.tsv", formatTruth(simulation.beats));
    writeText(stem + ".params.txt", paramsFileText(params, simulation));
}

} // namespace PvSim
