// pvsim: writes a generated pressure-volume recording with its truth and parameters.

#include "host/simulation/ParamsText.h"
#include "host/simulation/Simulation.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The preset names here have to match the prefixes in startingParams, each combined with "steady"
// and "occlusion".
constexpr std::string_view kUsage =
    "usage: pvsim PRESET|PARAMS_FILE OUTPUT_BASE [name=value ...]\n"
    "Writes OUTPUT_BASE.csv, OUTPUT_BASE.truth.tsv and OUTPUT_BASE.params.txt.\n"
    "PRESET: steady, occlusion (a mouse), rat-steady, rat-occlusion, large-steady, large-occlusion.\n"
    "atrialKick=MMHG adds an atrial contraction; a larger mitralResistance a slower filling;\n"
    "ectopicBeat=N a premature beat; spikeTime=S a pressure spike; dropoutTime=S a second of\n"
    "missing pressure and volume; ecgLostTime=S a second of a lost ECG lead; volumeOffset=UL a\n"
    "volume calibration offset; pressureNoise=MMHG,\n"
    "volumeNoise=UL and ecgNoise=MV noise (see a .params.txt for every parameter).\n";

// Tries the preset names first and takes anything else as the path of a parameter file.
// "rat-occlusion" matches the second prefix and gives the rat's occlusion preset. A file called
// just "steady" is therefore reached only by another spelling, such as "./steady".
PvSim::SimParams startingParams(std::string_view source) {
    using Animal = PvSim::SimParams::Animal;
    constexpr std::pair<std::string_view, Animal> kAnimals[] = {
        {"", Animal::Mouse}, {"rat-", Animal::Rat}, {"large-", Animal::LargeAnimal}};
    for (const auto& [prefix, animal] : kAnimals) {
        if (source == std::string(prefix) + "steady")
            return PvSim::SimParams::steadyPreset(animal);
        if (source == std::string(prefix) + "occlusion")
            return PvSim::SimParams::occlusionPreset(animal);
    }
    // The braces matter: with parentheses this line would declare a function.
    std::ifstream in{std::string(source)};
    std::stringstream text;
    text << in.rdbuf();
    // Reading through rdbuf() does not touch the state of in, so this catches a file that did not
    // open. An empty one goes on to parseParams as empty text.
    if (!in)
        throw std::runtime_error("cannot read " + std::string(source));
    return PvSim::parseParams(text.str());
}

} // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, a failure while running with 1.
    if (argc < 3) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        PvSim::SimParams params = startingParams(argv[1]);
        for (int i = 3; i < argc; ++i) {
            const std::string_view setting = argv[i];
            // Splits at the first equals sign, so "heartRate=500" sets heartRate to "500" and any
            // further sign belongs to the value. Settings are applied from left to right on top of
            // the preset or file.
            const auto equals = setting.find('=');
            if (equals == std::string_view::npos)
                throw std::invalid_argument("name=value expected: " + std::string(setting));
            PvSim::setParam(params, setting.substr(0, equals), setting.substr(equals + 1));
        }
        // The simulation is an argument, so it finishes before any file is opened, and an error in
        // it leaves no output behind.
        PvSim::writeSimulationFiles(argv[2], params, PvSim::simulate(params));
    } catch (const std::exception& error) {
        std::cerr << "pvsim: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
