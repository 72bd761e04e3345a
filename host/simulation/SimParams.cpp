/*
 * Builds ready-made parameter sets for three animals and range-checks a set before it is used. The
 * presets start from the member defaults, which describe a mouse, and overwrite what differs for
 * the larger animals; the occlusion presets are laid over the steady ones. The check runs from top
 * to bottom and throws at the first failure, so later conditions may divide by or build on values
 * that earlier ones have already accepted.
 */
#include "host/simulation/SimParams.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace PvSim {

namespace {

// The double-Hill time constants scale with the beat: tau1 = 0.215 T, tau2 = 0.362 T for a beat of
// T seconds (Stergiopulos, Meister & Westerhof 1996).
void scaleElastanceToBeat(SimParams& params) {
    // The mouse defaults follow the same rule: 60 / 500 gives a beat of 0.12 s, hence 0.0258 s and
    // 0.0434 s, rounded to 0.026 and 0.043.
    const double beat = 60.0 / params.heartRate;
    params.tau1 = 0.215 * beat;
    params.tau2 = 0.362 * beat;
}

// A rat: LV volumes of about 250 uL at end-diastole and 100 uL at end-systole.
SimParams rat() {
    SimParams p;
    p.heartRate = 350.0;
    // Has to follow the assignment of heartRate, or the constants would be scaled to the mouse's
    // 500 beats/min. At 350 beats/min the beat is 0.171 s, tau1 about 0.037 s and tau2 about 0.062
    // s.
    scaleElastanceToBeat(p);
    // On the ESPVR P = Ees V, 100 uL at end-systole gives 100 mmHg.
    p.ees = 1.0;
    // With edpvrK the passive pressure at 250 uL is 0.4 exp(3), about 8 mmHg, which matches the
    // default venousPressure that fills the ventricle.
    p.edpvrA = 0.4;
    p.edpvrK = 0.012;
    p.mitralResistance = 0.0012;
    p.aorticResistance = 0.0008;
    p.peripheralResistance = 0.1;
    p.arterialCompliance = 1.5;
    // The pulse is only shaped here; atrialKick keeps its default of 0, so it stays off until a
    // caller sets a height.
    p.atrialKickDuration = 0.036;
    p.atrialKickLead = 0.027;
    p.ecgStretch = 1.5;
    return p;
}

// A large animal (a pig): LV volumes of about 110 mL at end-diastole, 50 mL at end-systole, in uL.
SimParams largeAnimal() {
    SimParams p;
    p.sampleRate = 250.0;
    p.duration = 30.0;
    p.leadIn = 0.2;
    p.heartRate = 90.0;
    scaleElastanceToBeat(p);
    p.m2 = 27.4;
    // Volumes are in uL here too, so elastance is small and compliance large: 0.002 times 50000 uL
    // is again 100 mmHg, and 0.3 exp(3e-5 times 110000) is again about 8 mmHg.
    p.ees = 0.002;
    p.edpvrA = 0.3;
    p.edpvrK = 3e-5;
    p.mitralResistance = 1.2e-5;
    p.aorticResistance = 8e-6;
    p.peripheralResistance = 0.001;
    p.arterialCompliance = 1200.0;
    p.atrialKickDuration = 0.1;
    p.atrialKickLead = 0.075;
    p.ecgStretch = 5.0;
    return p;
}

} // namespace

SimParams SimParams::steadyPreset(Animal animal) {
    switch (animal) {
    case Animal::Rat:
        return rat();
    case Animal::LargeAnimal:
        return largeAnimal();
    case Animal::Mouse:
        break;
    }
    // The mouse is the default-constructed set; a value outside the enumeration ends here as well.
    return {};
}

SimParams SimParams::occlusionPreset(Animal animal) {
    SimParams params = steadyPreset(animal);
    params.occlusion = 1;
    // Start and length of the fall keep their defaults for mouse and rat, so only the recorded
    // length changes. The large animal replaces all three, since its beat of 0.67 s needs more
    // time to give a comparable series of loops.
    params.duration = 8.0;
    if (animal == Animal::LargeAnimal) {
        params.duration = 20.0;
        params.occlusionStart = 4.0;
        params.occlusionDuration = 12.0;
    }
    return params;
}

namespace {

// The condition is evaluated by the caller; the message, such as "seed must be non-negative", is
// only put together on failure.
void require(bool ok, const char* name, const char* range) {
    if (!ok)
        throw std::invalid_argument(std::string(name) + " must be " + range);
}

// NaN already fails the comparison; isfinite is there to refuse infinity.
bool positive(double value) {
    return std::isfinite(value) && value > 0.0;
}

bool nonNegative(double value) {
    return std::isfinite(value) && value >= 0.0;
}

} // namespace

void SimParams::validate() const {
    require(positive(sampleRate), "sampleRate", "positive");
    require(substeps >= 1 && substeps <= 10000, "substeps", "in 1 .. 10000");
    // The product is compared as a double, so a huge duration cannot overflow an integer first. A
    // duration of 0 passes and asks for no samples.
    require(nonNegative(duration) && duration * sampleRate < 2147483647.0, "duration",
            "non-negative and below 2^31 samples");
    require(warmupBeats >= 0 && warmupBeats <= 100000, "warmupBeats", "in 0 .. 100000");
    // positive comes first so that the division never sees 0. At 1000 samples per second the limit
    // is 15000 beats/min, where a beat is exactly 4 samples.
    require(positive(heartRate) && 60.0 / heartRate * sampleRate >= 4.0, "heartRate",
            "positive and leave at least four samples a beat");
    require(nonNegative(leadIn) && leadIn < 60.0 / heartRate, "leadIn",
            "non-negative and shorter than a beat");
    // The first entry spells out std::pair so that the element type can be deduced; the bare
    // braces after it rely on that, so keep it when reordering.
    for (const auto& [value, name] : {std::pair{ees, "ees"},
                                      {edpvrA, "edpvrA"},
                                      {edpvrK, "edpvrK"},
                                      {tau1, "tau1"},
                                      {tau2, "tau2"},
                                      {m1, "m1"},
                                      {m2, "m2"},
                                      {mitralResistance, "mitralResistance"},
                                      {aorticResistance, "aorticResistance"},
                                      {peripheralResistance, "peripheralResistance"},
                                      {arterialCompliance, "arterialCompliance"}})
        require(positive(value), name, "positive");
    for (const auto& [value, name] : {std::pair{venousPressure, "venousPressure"},
                                      {occludedVenousPressure, "occludedVenousPressure"},
                                      {occlusionStart, "occlusionStart"},
                                      {occlusionDuration, "occlusionDuration"},
                                      {pressureNoise, "pressureNoise"},
                                      {volumeNoise, "volumeNoise"},
                                      {ecgNoise, "ecgNoise"}})
        require(nonNegative(value), name, "non-negative");
    require(occlusion == 0 || occlusion == 1, "occlusion", "0 or 1");
    // The beat as requested, before it is rounded to whole samples; safe to divide because
    // heartRate has been checked.
    const double beat = 60.0 / heartRate;
    require(nonNegative(atrialKick), "atrialKick", "non-negative");
    require(positive(atrialKickDuration) && atrialKickDuration <= beat, "atrialKickDuration",
            "positive and at most a beat");
    require(nonNegative(atrialKickLead) && atrialKickLead < beat, "atrialKickLead",
            "non-negative and shorter than a beat");
    require(positive(ecgStretch), "ecgStretch", "positive");
    require(conductance == 0 || conductance == 1, "conductance", "0 or 1");
    // The slope divides in the conductance relation, so 0 is refused, while a negative slope is
    // allowed.
    require(std::isfinite(cuvetteSlope) && cuvetteSlope != 0.0, "cuvetteSlope", "finite and not 0");
    // These may be negative, as the default intercept of -4 is.
    for (const auto& [value, name] : {std::pair{cuvetteIntercept, "cuvetteIntercept"},
                                      {parallelVolume, "parallelVolume"},
                                      {bolusStart, "bolusStart"}})
        require(std::isfinite(value), name, "finite");
    for (const auto& [value, name] : {std::pair{alpha, "alpha"},
                                      {wellStep, "wellStep"},
                                      {wellDuration, "wellDuration"},
                                      {bolusInterval, "bolusInterval"},
                                      {bolusDuration, "bolusDuration"}})
        require(positive(value), name, "positive");
    require(nonNegative(bolusGain), "bolusGain", "non-negative");
    require(cuvetteWells >= 0 && cuvetteWells <= 100, "cuvetteWells", "in 0 .. 100");
    // Checked even without wells, when the product is 0 and passes.
    require(cuvetteWells * wellDuration * sampleRate < 2147483647.0, "wellDuration",
            "short enough for the wells' record");
    require(salineBoluses >= 0 && salineBoluses <= 1000, "salineBoluses", "in 0 .. 1000");
    // Wells and boluses exist only as readings of the conductance catheter, so the error names
    // conductance, the switch to turn on.
    require((cuvetteWells == 0 && salineBoluses == 0) || conductance == 1, "conductance",
            "1 for cuvette wells or saline boluses");
    require(ectopicBeat >= -1, "ectopicBeat", "-1 (none) or a beat from 0");
    require(ectopicEvery >= 0, "ectopicEvery", "non-negative");
    // The default of 0.3 brings a mouse's beat 0.036 s early; the limit of 0.5 keeps it at least
    // half a beat behind the one before.
    require(std::isfinite(ectopicPrematurity) && ectopicPrematurity > 0.0 && ectopicPrematurity <= 0.5,
            "ectopicPrematurity", "above 0 and at most 0.5");
    // A negative time switches a fault off, so only finiteness is required. The durations are
    // checked even while their fault is off.
    require(std::isfinite(spikeTime), "spikeTime", "a number of seconds (negative: none)");
    require(std::isfinite(spikeHeight), "spikeHeight", "finite");
    require(positive(spikeDuration), "spikeDuration", "positive");
    require(nonNegative(spikeEvery), "spikeEvery", "non-negative");
    require(std::isfinite(dropoutTime), "dropoutTime", "a number of seconds (negative: none)");
    require(nonNegative(dropoutDuration), "dropoutDuration", "non-negative");
    require(std::isfinite(ecgLostTime), "ecgLostTime", "a number of seconds (negative: none)");
    require(nonNegative(ecgLostDuration), "ecgLostDuration", "non-negative");
    require(std::isfinite(volumeOffset), "volumeOffset", "finite");
    // Heights may be negative, which turns a spike downwards.
    for (const auto& [value, name] : {std::pair{ecgWander, "ecgWander"},
                                      {ecgSpikeTime, "ecgSpikeTime"},
                                      {ecgSpikeHeight, "ecgSpikeHeight"},
                                      {ecgArtefactTime, "ecgArtefactTime"},
                                      {ecgArtefactHeight, "ecgArtefactHeight"}})
        require(std::isfinite(value), name, "finite");
    for (const auto& [value, name] : {std::pair{ecgWanderRate, "ecgWanderRate"},
                                      {ecgSpikeDuration, "ecgSpikeDuration"},
                                      {ecgArtefactDuration, "ecgArtefactDuration"},
                                      {ecgArtefactFrequency, "ecgArtefactFrequency"}})
        require(positive(value), name, "positive");
    require(nonNegative(ecgSpikeEvery), "ecgSpikeEvery", "non-negative");
    require(nonNegative(ecgArtefactEvery), "ecgArtefactEvery", "non-negative");
    // The seed is a signed integer, so its sign needs a check; 0 is accepted.
    require(seed >= 0, "seed", "non-negative");
}

} // namespace PvSim
