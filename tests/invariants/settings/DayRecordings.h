#pragma once
// The recordings of a physiologist's day, generated: a mouse with a conductance catheter, a rat and a
// large animal, each occluded, with noise and an ECG, and the next recording of the same animal
// (another seed, longer, with ectopic beats). Written as pvsim writes them, with their columns after
// the time in any order.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "host/recording/Recording.h"
#include "host/simulation/SimParams.h"

namespace Vantrel::Invariants {

/// Where each generated channel goes: order[i] is the generated channel (0 pressure, 1 volume or
/// conductance, 2 ECG) written as column i after the time.
using ColumnOrder = std::array<std::size_t, 3>;
inline constexpr ColumnOrder kGeneratedOrder{0, 1, 2};

/// The six orders of the three channels, the generated one first.
std::vector<ColumnOrder> everyOrder();
/// "P,V,E", "E,P,V", ...: the order as the roles of its columns.
std::string orderName(const ColumnOrder& order);

/// An animal of the day: how its recordings are made and analysed.
struct DayAnimal {
    std::string name;
    PvSim::SimParams first; // the recording the settings are saved on
    PvSim::SimParams next;  // the next recording of the same animal
    /// What the analysis of both asks for besides the settings: the options of `vantrel analyze`
    /// (channels, detection) and a macro of the module's automation commands (calibrations,
    /// relation types) run before the analysis.
    std::vector<std::string> options;
    std::string macro;
};

/// The mouse (a conductance catheter, its cuvette and saline calibrations, end-diastole from the ECG),
/// the rat (end-diastole from the pressure at another peak height, a quadratic ESPVR) and the large
/// animal (250 Hz, end-diastole from the ECG, a linear EDPVR).
const std::vector<DayAnimal>& dayAnimals();
/// The animal's name as a test's name: "large_animal".
std::string animalTestName(std::size_t index);

/// The generated recording of params: pressure, volume (or conductance) and ECG.
Recording generated(const PvSim::SimParams& params);

/// The recording as pvsim writes it (a time column, samples with 3 decimals), its channels in order.
void writeInOrder(const std::filesystem::path& file, const Recording& recording, const ColumnOrder& order);

} // namespace Vantrel::Invariants
