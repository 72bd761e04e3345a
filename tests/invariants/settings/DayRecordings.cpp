/*
 * Simulates pressure-volume recordings of three animals and writes them as delimited text with the
 * channel columns in a chosen order. The parameters in dayAnimals() go through generated() to
 * become a Recording, and writeInOrder() rearranges its first record and exports it. The samples
 * thus stay the same while only the columns move. An order holds indices of generated channels,
 * which serve both to pick the columns and to name the order.
 */
#include "tests/invariants/settings/DayRecordings.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "host/recording/DelimitedExport.h"
#include "host/simulation/Simulation.h"

namespace Vantrel::Invariants {

namespace {

using PvSim::SimParams;

SimParams occluded(SimParams::Animal animal, double pressureNoise, double volumeNoise) {
    SimParams params = SimParams::occlusionPreset(animal);
    params.pressureNoise = pressureNoise;
    params.volumeNoise = volumeNoise;
    params.ecgNoise = 0.02;
    return params;
}

// The next recording: another animal's noise, a longer one, with premature beats.
SimParams nextOf(SimParams params, double duration, std::int64_t ectopicBeat, std::int64_t every) {
    // params is a copy, so the first recording keeps its own values, and what is not set here,
    // such as the noise and the conductance, carries over.
    params.seed = 2;
    params.duration = duration;
    params.ectopicBeat = ectopicBeat;
    params.ectopicEvery = every;
    return params;
}

} // namespace

std::vector<ColumnOrder> everyOrder() {
    std::vector<ColumnOrder> orders;
    // next_permutation steps upwards and returns false once it wraps round, so the start must be
    // the sorted order 0, 1, 2: from a later one, the orders before it would be left out.
    ColumnOrder order = kGeneratedOrder;
    do
        orders.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

std::string orderName(const ColumnOrder& order) {
    std::string name;
    // Each entry indexes "PVE" and must be 0 to 2: {2, 0, 1} gives "E,P,V".
    for (const std::size_t channel : order)
        name += std::string(name.empty() ? "" : ",") + "PVE"[channel];
    return name;
}

const std::vector<DayAnimal>& dayAnimals() {
    static const std::vector<DayAnimal> animals = [] {
        SimParams mouse = occluded(SimParams::Animal::Mouse, 0.3, 0.2);
        // Set before nextOf copies mouse below, so that both of its recordings carry it.
        mouse.conductance = 1;
        SimParams rat = occluded(SimParams::Animal::Rat, 0.5, 0.3);
        SimParams large = occluded(SimParams::Animal::LargeAnimal, 0.5, 100.0);
        return std::vector<DayAnimal>{
            {"mouse",
             mouse,
             nextOf(mouse, 10.0, 12, 20),
             {"--volume", "Conductance", "--ecg", "ECG"},
             "Call Doc.ApplyTarvikCuvetteCalibration(slope:=20000, intercept:=-4)\n"
             "Call Doc.ApplyTarvikSalineCalibration(Vp:=10e-6)\n"},
            {"rat",
             rat,
             nextOf(rat, 10.0, 8, 15),
             {"--peak-height", "15"},
             "Call Doc.SetESPVRegressionType(RegressionType:=\"Quadratic\")\n"},
            {"large animal",
             large,
             nextOf(large, 24.0, 6, 10),
             {"--ecg", "ECG"},
             "Call Doc.SetEDPVRegressionType(RegressionType:=\"Linear\")\n"},
        };
    }();
    return animals;
}

std::string animalTestName(std::size_t index) {
    std::string name = dayAnimals().at(index).name;
    // GoogleTest takes no spaces in the name of a parameter.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

Recording generated(const PvSim::SimParams& params) {
    return PvSim::simulate(params).recording;
}

void writeInOrder(const std::filesystem::path& file, const Recording& recording, const ColumnOrder& order) {
    std::vector<ChannelInfo> channels;
    std::vector<std::vector<float>> columns;
    const Record& record = recording.record(0);
    // The header and the samples of a channel move together: with {2, 0, 1} the first column after
    // the time gets channel 2, both title and values.
    for (const std::size_t channel : order) {
        channels.push_back(recording.channels().at(channel));
        const auto samples = record.samples(channel);
        columns.emplace_back(samples.begin(), samples.end());
    }
    Recording ordered(std::move(channels));
    ordered.addRecord(Record(record.tickPeriod(), columns));
    std::ofstream out(file, std::ios::binary);
    out << exportDelimitedText(ordered, 0, PvSim::sampleExportOptions());
    // Flushing here brings out a failed write while it can still be reported; a file that did not
    // open fails the same check.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace Vantrel::Invariants
