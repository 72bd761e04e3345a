#pragma once

#include <cstdint>

namespace PvSim {

/// Everything the pressure-volume loop generator needs. Units: pressure mmHg, volume µL, time s.
///
/// The left ventricle is a time-varying elastance (Suga, Sagawa & Shoukas 1973) with V0 = 0:
///   P = e(t)·Ees·V + (1 − e(t))·A·exp(k·V),
/// e(t) the normalised double-Hill curve of Elastance. At the peak of e (end-systole) the point lies
/// on the linear ESPVR P = Ees·V through the origin, and no other point of a beat has a larger P/V as
/// long as A·exp(k·V)/V < Ees; at e = 0 (the R wave, end-diastole) it lies on the exponential EDPVR
/// P = A·exp(k·V). A mitral and an aortic valve (ideal diodes with resistances) couple the ventricle
/// to a venous filling pressure and to a two-element Windkessel that drains to 0 mmHg. A larger
/// mitral resistance fills the ventricle more slowly, so that its pressure still rises along the
/// EDPVR when the next beat starts (a filling ramp).
///
/// The defaults are a mouse; the presets give a rat and a large animal (a pig's heart) as well.
struct SimParams {
    enum class Animal { Mouse, Rat, LargeAnimal };

    // Sampling and length
    double sampleRate = 1000.0;    // samples per second
    std::int64_t substeps = 20;    // fixed fourth-order Runge-Kutta steps per sample
    double duration = 10.0;        // recorded seconds
    double leadIn = 0.05;          // seconds from the record start to the first R wave, less than a beat
    std::int64_t warmupBeats = 40; // beats run before the record starts, to settle into a steady state

    // Ventricle
    double heartRate = 500.0; // beats per minute; the beat is rounded to whole samples
    double ees = 5.5;         // end-systolic elastance, mmHg/µL
    double edpvrA = 1.2;      // EDPVR amplitude A, mmHg
    double edpvrK = 0.045;    // EDPVR stiffness k, 1/µL
    double tau1 = 0.026;      // double-Hill contraction time constant, s
    double tau2 = 0.043;      // double-Hill relaxation time constant, s
    double m1 = 1.32;         // double-Hill contraction steepness
    double m2 = 21.9;         // double-Hill relaxation steepness

    // Circulation
    double mitralResistance = 0.006;    // mmHg·s/µL
    double aorticResistance = 0.004;    // mmHg·s/µL
    double peripheralResistance = 0.45; // mmHg·s/µL
    double arterialCompliance = 0.25;   // µL/mmHg
    double venousPressure = 8.0;        // filling pressure, mmHg

    // Caval occlusion: the filling pressure falls linearly from venousPressure to
    // occludedVenousPressure, starting occlusionStart seconds into the record.
    std::int64_t occlusion = 0; // 1 to occlude
    double occlusionStart = 1.0;
    double occlusionDuration = 4.0;
    double occludedVenousPressure = 4.0;

    // Atrial contraction, off while atrialKick is 0: from atrialKickLead seconds before each R wave
    // the atrium adds a pulse of atrialKickDuration seconds (a sine squared peaking at atrialKick)
    // to the filling pressure; the ventricle takes in a last volume and its pressure rises by a few
    // mmHg (the a-wave) before it contracts.
    double atrialKick = 0.0;           // mmHg
    double atrialKickDuration = 0.024; // s, at most a beat
    double atrialKickLead = 0.018;     // s before the R wave, less than a beat

    // The synthetic ECG is a mouse's P-QRS-T complex stretched in time by this factor.
    double ecgStretch = 1.0;

    // A conductance catheter, off while conductance is 0: the second channel is then the catheter's
    // conductance "Conductance (mS)" in place of the volume. In a cuvette the catheter reads a
    // volume V as G = (V - cuvetteIntercept) / cuvetteSlope; in the ventricle it also reads the
    // tissue around the blood (the parallel volume Vp) and the blood volume scaled by alpha:
    // G = (k(t) * alpha * V + parallelVolume - cuvetteIntercept) / cuvetteSlope, where k(t) is 1 but
    // during a saline bolus. The cuvette calibration, the saline calibration and alpha recover V.
    std::int64_t conductance = 0;
    double cuvetteSlope = 20.0;     // µL/mS
    double cuvetteIntercept = -4.0; // µL
    double parallelVolume = 10.0;   // µL
    double alpha = 1.0;             // measured over true blood volume
    // Cuvette wells, none while cuvetteWells is 0: a second record in which the catheter stands
    // wellDuration seconds in each well, of wellStep, 2 wellStep, ... µL, its pressure and ECG flat.
    std::int64_t cuvetteWells = 0;
    double wellStep = 10.0;    // µL
    double wellDuration = 1.0; // s
    // Hypertonic saline boluses, none while salineBoluses is 0: from bolusStart seconds, one every
    // bolusInterval seconds, the blood's conductivity rises and falls back over bolusDuration
    // seconds (k(t) = 1 + bolusGain * sin², peaking at 1 + bolusGain).
    std::int64_t salineBoluses = 0;
    double bolusStart = 1.0;    // s into the record
    double bolusInterval = 4.0; // s
    double bolusDuration = 3.0; // s
    double bolusGain = 0.6;
    // Premature (ectopic) ventricular beats, none while ectopicBeat is negative: beat ectopicBeat
    // of the record (from 0) and, when ectopicEvery is above 0, every ectopicEvery-th beat after it
    // starts ectopicPrematurity of a beat early; the beat after it starts on time (a full
    // compensatory pause). The atrium keeps its own rhythm, so the atrial pulse stays where it was.
    std::int64_t ectopicBeat = -1;
    std::int64_t ectopicEvery = 0;
    double ectopicPrematurity = 0.3; // of a beat, above 0 and at most 0.5

    // Recording faults, written over the model's samples; the truth stays the model's.
    // A pressure spike (a catheter artefact): a triangle of spikeHeight mmHg and spikeDuration
    // seconds whose start lies spikeTime seconds into the record; none while spikeTime is negative.
    // With spikeEvery above 0 another one follows every spikeEvery seconds.
    double spikeTime = -1.0;
    double spikeHeight = 60.0;
    double spikeDuration = 0.012;
    double spikeEvery = 0.0;
    // A dropout: pressure and volume missing (NaN) for dropoutDuration seconds from dropoutTime
    // seconds into the record; none while dropoutTime is negative.
    double dropoutTime = -1.0;
    double dropoutDuration = 1.0;
    // ECG faults, written over the ECG; the R waves stay where the truth has them. A baseline wander
    // (breathing, electrode movement): a sine of ecgWander mV at ecgWanderRate Hz; none while 0.
    double ecgWander = 0.0;
    double ecgWanderRate = 0.3;
    // An ECG spike (a movement or electrode artefact): a triangle of ecgSpikeHeight mV and
    // ecgSpikeDuration seconds starting ecgSpikeTime seconds into the record, again every
    // ecgSpikeEvery seconds when that is above 0; none while ecgSpikeTime is negative.
    double ecgSpikeTime = -1.0;
    double ecgSpikeHeight = 2.0;
    double ecgSpikeDuration = 0.002;
    double ecgSpikeEvery = 0.0;
    // Gradient artefacts (of an MRI scanner's switched gradients): bursts of ecgArtefactDuration seconds
    // of a sine of ecgArtefactHeight mV at ecgArtefactFrequency Hz, the first ecgArtefactTime seconds
    // into the record, again every ecgArtefactEvery seconds when that is above 0; none while
    // ecgArtefactTime is negative.
    double ecgArtefactTime = -1.0;
    double ecgArtefactHeight = 2.0;
    double ecgArtefactDuration = 0.02;
    double ecgArtefactFrequency = 150.0;
    double ecgArtefactEvery = 0.0;
    // A lost lead: the ECG reads 0 mV, flat, for ecgLostDuration seconds from ecgLostTime seconds into
    // the record; none while ecgLostTime is negative.
    double ecgLostTime = -1.0;
    double ecgLostDuration = 1.0;
    // A volume calibration off by this many µL (a parallel conductance taken too large or too small),
    // added to every volume sample.
    double volumeOffset = 0.0;

    // Gaussian noise added to the written samples (standard deviations); the truth stays noise-free.
    double pressureNoise = 0.0; // mmHg
    double volumeNoise = 0.0;   // µL (of the conductance catheter: in µL of its cuvette relation)
    double ecgNoise = 0.0;      // mV
    std::int64_t seed = 1;

    /// An animal at rest, steady: a mouse (the defaults, 10 s at 1 kHz), a rat (350 beats/min,
    /// 10 s at 1 kHz) or a large animal (90 beats/min, 30 s at 250 Hz).
    static SimParams steadyPreset(Animal animal = Animal::Mouse);
    /// A caval occlusion: a while steady, then the filling pressure falls to half and is held.
    /// Mouse and rat: 1 s steady, 4 s of fall, held 3 s; a large animal: 4 s, 12 s, 4 s.
    static SimParams occlusionPreset(Animal animal = Animal::Mouse);

    /// Throws std::invalid_argument naming the first parameter out of its range.
    void validate() const;

    bool operator==(const SimParams&) const = default;
};

} // namespace PvSim
