/*
 * Converts the simulation parameters to and from lines of text. One table ties each name to a
 * SimParams member and a note, and both directions walk it: formatParams writes the fields in
 * table order, while parseParams cuts a text into lines and hands each pair to setParam, which
 * looks the name up and stores the number. Errors leave as std::invalid_argument, and parseParams
 * puts the line number in front of what setParam reports.
 */
#include "host/simulation/ParamsText.h"

#include "host/recording/TextCells.h"

#include <stdexcept>
#include <variant>

namespace PvSim {

namespace {

// The alternative held by the member pointer carries the field's type, so std::visit picks double
// or integer handling for writing, comparing and parsing without a separate type tag.
struct Field {
    const char* name;
    std::variant<double SimParams::*, std::int64_t SimParams::*> member;
    const char* note;
    // Written only when it differs from its default, so that texts written before it existed
    // stay as they were.
    bool optional = false;
};

// A SimParams member without an entry here is neither written nor settable by name. Names must be
// unique, as the lookup stops at the first match.
const Field kFields[] = {
    {"sampleRate", &SimParams::sampleRate, "samples per second"},
    {"substeps", &SimParams::substeps, "Runge-Kutta steps per sample"},
    {"duration", &SimParams::duration, "s recorded"},
    {"leadIn", &SimParams::leadIn, "s from the record start to the first R wave"},
    {"warmupBeats", &SimParams::warmupBeats, "beats run before the record starts"},
    {"heartRate", &SimParams::heartRate, "beats/min, rounded to whole samples a beat"},
    {"ees", &SimParams::ees, "mmHg/uL, ESPVR P = ees * V"},
    {"edpvrA", &SimParams::edpvrA, "mmHg, EDPVR P = edpvrA * exp(edpvrK * V)"},
    {"edpvrK", &SimParams::edpvrK, "1/uL"},
    {"tau1", &SimParams::tau1, "s, double-Hill elastance contraction"},
    {"tau2", &SimParams::tau2, "s, double-Hill elastance relaxation"},
    {"m1", &SimParams::m1, "double-Hill contraction steepness"},
    {"m2", &SimParams::m2, "double-Hill relaxation steepness"},
    {"mitralResistance", &SimParams::mitralResistance, "mmHg*s/uL"},
    {"aorticResistance", &SimParams::aorticResistance, "mmHg*s/uL"},
    {"peripheralResistance", &SimParams::peripheralResistance, "mmHg*s/uL, Windkessel"},
    {"arterialCompliance", &SimParams::arterialCompliance, "uL/mmHg, Windkessel"},
    {"venousPressure", &SimParams::venousPressure, "mmHg, filling pressure"},
    {"occlusion", &SimParams::occlusion, "1: caval occlusion"},
    {"occlusionStart", &SimParams::occlusionStart, "s into the record"},
    {"occlusionDuration", &SimParams::occlusionDuration, "s of linear fall"},
    {"occludedVenousPressure", &SimParams::occludedVenousPressure, "mmHg at the end of the fall"},
    {"atrialKick", &SimParams::atrialKick, "mmHg, atrial pulse added to the filling pressure; 0: none", true},
    {"atrialKickDuration", &SimParams::atrialKickDuration, "s, length of the atrial pulse", true},
    {"atrialKickLead", &SimParams::atrialKickLead, "s from the atrial pulse's start to the R wave", true},
    {"ecgStretch", &SimParams::ecgStretch, "time scale of the ECG complex, 1: a mouse's", true},
    {"conductance", &SimParams::conductance, "1: a conductance catheter's channel in place of volume", true},
    {"cuvetteSlope", &SimParams::cuvetteSlope, "uL/mS, cuvette V = cuvetteSlope * G + cuvetteIntercept",
     true},
    {"cuvetteIntercept", &SimParams::cuvetteIntercept, "uL", true},
    {"parallelVolume", &SimParams::parallelVolume, "uL, the tissue's conductance as volume (Vp)", true},
    {"alpha", &SimParams::alpha, "measured over true blood volume", true},
    {"cuvetteWells", &SimParams::cuvetteWells, "wells recorded in a second record; 0: none", true},
    {"wellStep", &SimParams::wellStep, "uL, well i holds i * wellStep", true},
    {"wellDuration", &SimParams::wellDuration, "s in each well", true},
    {"salineBoluses", &SimParams::salineBoluses, "hypertonic saline boluses; 0: none", true},
    {"bolusStart", &SimParams::bolusStart, "s into the record, the first bolus", true},
    {"bolusInterval", &SimParams::bolusInterval, "s from one bolus to the next", true},
    {"bolusDuration", &SimParams::bolusDuration, "s of one bolus", true},
    {"bolusGain", &SimParams::bolusGain, "peak rise of the blood's conductivity, relative", true},
    {"ectopicBeat", &SimParams::ectopicBeat, "first premature beat, from 0; -1: none", true},
    {"ectopicEvery", &SimParams::ectopicEvery, "beats from one premature beat to the next; 0: one", true},
    {"ectopicPrematurity", &SimParams::ectopicPrematurity, "of a beat that a premature beat comes early",
     true},
    {"spikeTime", &SimParams::spikeTime, "s into the record of a pressure spike; negative: none", true},
    {"spikeHeight", &SimParams::spikeHeight, "mmHg, height of a pressure spike", true},
    {"spikeDuration", &SimParams::spikeDuration, "s, length of a pressure spike", true},
    {"spikeEvery", &SimParams::spikeEvery, "s from one pressure spike to the next; 0: one", true},
    {"dropoutTime", &SimParams::dropoutTime, "s into the record where P and V go missing; negative: none",
     true},
    {"dropoutDuration", &SimParams::dropoutDuration, "s of missing P and V", true},
    {"volumeOffset", &SimParams::volumeOffset, "uL added to every volume sample", true},
    {"ecgWander", &SimParams::ecgWander, "mV, a sine added to the ECG's baseline; 0: none", true},
    {"ecgWanderRate", &SimParams::ecgWanderRate, "Hz of the ECG's baseline wander", true},
    {"ecgSpikeTime", &SimParams::ecgSpikeTime, "s into the record of an ECG spike; negative: none", true},
    {"ecgSpikeHeight", &SimParams::ecgSpikeHeight, "mV, height of an ECG spike (the R wave is 1 mV)", true},
    {"ecgSpikeDuration", &SimParams::ecgSpikeDuration, "s, length of an ECG spike", true},
    {"ecgSpikeEvery", &SimParams::ecgSpikeEvery, "s from one ECG spike to the next; 0: one", true},
    {"ecgArtefactTime", &SimParams::ecgArtefactTime,
     "s into the record of a burst of gradient artefact on the ECG; negative: none", true},
    {"ecgArtefactHeight", &SimParams::ecgArtefactHeight, "mV, amplitude of the artefact's sine", true},
    {"ecgArtefactDuration", &SimParams::ecgArtefactDuration, "s, length of a burst", true},
    {"ecgArtefactFrequency", &SimParams::ecgArtefactFrequency, "Hz of the artefact's sine", true},
    {"ecgArtefactEvery", &SimParams::ecgArtefactEvery, "s from one burst to the next; 0: one", true},
    {"ecgLostTime", &SimParams::ecgLostTime,
     "s into the record where the ECG lead is lost (flat); negative: none", true},
    {"ecgLostDuration", &SimParams::ecgLostDuration, "s of a lost ECG lead", true},
    {"pressureNoise", &SimParams::pressureNoise, "mmHg standard deviation"},
    {"volumeNoise", &SimParams::volumeNoise, "uL standard deviation"},
    {"ecgNoise", &SimParams::ecgNoise, "mV standard deviation"},
    {"seed", &SimParams::seed, "of the noise"},
};

// The result views the caller's characters, so it must not outlive them. Stripping the carriage
// return lets lines that end in CR LF read like those that end in LF.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    // Without this exit, blank text would pass npos to substr, which throws std::out_of_range.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::string formatParams(const SimParams& params) {
    // Omission is judged against the built-in defaults, so a shortened text gives the same
    // parameters back only when parseParams starts from those too; other starting values would
    // show through in the omitted fields.
    static const SimParams defaults;
    std::string text;
    for (const Field& field : kFields) {
        if (field.optional &&
            std::visit([&](auto member) { return params.*member == defaults.*member; }, field.member))
            continue;
        const std::string value = std::visit(
            [&](auto member) {
                const auto v = params.*member;
                // v is declared const, so the type to test for is const double; a test for plain
                // double would never match and would send doubles through std::to_string, which
                // keeps just six decimals.
                if constexpr (std::is_same_v<decltype(v), const double>)
                    return Vantrel::numberText(v);
                else
                    return std::to_string(v);
            },
            field.member);
        // A note may hold an equals sign, as that of ees does, because the reader drops everything
        // from the hash on before it looks for one.
        text += std::string(field.name) + " = " + value + "  # " + field.note + '\n';
    }
    return text;
}

void setParam(SimParams& params, std::string_view name, std::string_view value) {
    for (const Field& field : kFields) {
        if (name != field.name)
            continue;
        // The member itself is the target of the parse, so its type, double or integer, decides
        // what parseNumberCell is to read.
        const bool ok = std::visit(
            [&](auto member) { return Vantrel::parseNumberCell(value, params.*member); }, field.member);
        if (!ok)
            throw std::invalid_argument(std::string(name) + ": \"" + std::string(value) +
                                        "\" is not a number");
        return;
    }
    throw std::invalid_argument("unknown parameter \"" + std::string(name) + "\"");
}

// The by-value defaults double as the working copy: lines overwrite it in turn, so a name given
// twice ends with its last value, and an exception leaves the caller's own parameters as they
// were.
SimParams parseParams(std::string_view text, SimParams defaults) {
    int lineNumber = 0;
    // The count rises in the loop header so that skipped blank and comment lines are numbered too.
    for (std::size_t start = 0; start < text.size(); ++lineNumber) {
        // On a last line without a line end find gives npos; the minimum then takes the end of the
        // text, and start moves one past it, which stops the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // "ees = 2.5  # slope" becomes "ees = 2.5", and a line that is all comment becomes empty
        // and is skipped.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const auto equals = line.find('=');
        try {
            if (equals == std::string_view::npos)
                throw std::invalid_argument("\"name = value\" expected");
            // The split is at the first equals sign. An empty name, as in "= 3", matches no field
            // and is reported as unknown.
            setParam(defaults, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument("line " + std::to_string(lineNumber + 1) + ": " + error.what());
        }
    }
    return defaults;
}

} // namespace PvSim
