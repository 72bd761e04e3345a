#pragma once

#include "host/recording/ChannelInfo.h"
#include "host/recording/Tick.h"
#include "host/simulation/BeatTruth.h"
#include "host/simulation/Elastance.h"
#include "host/simulation/LoopModel.h"
#include "host/simulation/SimParams.h"

#include <cstdint>
#include <random>
#include <vector>

namespace PvSim {

/// Generates pressure, volume and ECG samples of SimParams block by block, with the truth of every
/// beat. The beat is rounded to whole samples and the elastance curve is stretched (by less than
/// half a sample) so that its peak falls on a sample: every R wave (end-diastole) and every
/// end-systole is a sample. The ODE is integrated with a fixed step of a sample / substeps.
/// Deterministic: the same parameters give the same samples, in one block or many.
class PvGenerator {
public:
    /// Throws std::invalid_argument for invalid parameters. Runs the warm-up beats.
    explicit PvGenerator(const SimParams& params);
    /// The same, its R waves at the given record ticks (ascending, from 0 on) in place of the
    /// params' rhythm, as a recorded ECG gives them: the warm-up before the first and the beats after
    /// the last keep params.heartRate, the premature beats of the params are none, and the atrium
    /// contracts before each R wave. Throws std::invalid_argument for ticks out of order.
    PvGenerator(const SimParams& params, std::vector<Vantrel::Tick> rWaves);

    /// Pressure (mmHg), Volume (uL) and ECG (mV): the order of the generated columns.
    static std::vector<Vantrel::ChannelInfo> channels();
    /// The same with Conductance (mS) in place of Volume for a conductance catheter.
    static std::vector<Vantrel::ChannelInfo> channels(const SimParams& params);

    double tickPeriod() const { return mTickPeriod; }
    Vantrel::Tick beatTicks() const { return mBeatTicks; }
    /// Samples from an R wave to the end-systole of its beat.
    Vantrel::Tick endSystoleTicks() const { return mEndSystoleTicks; }
    /// Beats per minute after rounding the beat to whole samples.
    double heartRate() const { return 60.0 / (mBeatTicks * mTickPeriod); }
    const Elastance& elastance() const { return mElastance; }

    /// Appends the next count samples to three columns (columns is resized to three if needed).
    void generate(Vantrel::Tick count, std::vector<std::vector<float>>& columns);
    /// The record of the cuvette wells (params.cuvetteWells of them, each params.wellDuration s): the
    /// catheter's conductance in each well, pressure and ECG 0, with their noise. Empty columns
    /// without wells.
    std::vector<std::vector<float>> cuvetteWells();
    /// The factor k(t) of the blood's conductivity at a record time: 1 but during a saline bolus.
    double bolusFactor(double recordTime) const;
    /// What the conductance catheter reads of a blood volume (µL) at a record time, in mS.
    double conductanceOf(double volume, double recordTime) const;
    /// Starts a caval occlusion at the next sample (the filling pressure falls from venousPressure
    /// to occludedVenousPressure over occlusionDuration seconds and is held), or releases it (the
    /// filling pressure is venousPressure again from the next sample).
    void setOccluded(bool occluded);
    bool occluded() const { return mParams.occlusion != 0; }
    /// Record ticks generated so far.
    Vantrel::Tick ticksGenerated() const { return static_cast<Vantrel::Tick>(mTick); }
    /// Every beat that started in the record and whose last sample has been generated.
    const std::vector<BeatTruth>& beats() const { return mBeats; }

private:
    struct Sample {
        double pressure, volume, ecg;
    };
    // Where a tick lies in the ventricle's rhythm: ticks since its beat's R wave, that beat's length
    // and the length of the beat before it.
    struct BeatPhase {
        std::int64_t phase;
        std::int64_t length;
        std::int64_t previousLength;
    };

    Sample advance();
    BeatPhase beatPhase(std::int64_t tick) const;
    bool isEctopic(std::int64_t beat) const;
    /// Ticks from the first R wave of the record to the R wave of beat k (negative while warming up).
    std::int64_t beatStart(std::int64_t beat) const;
    void noteBeat(const Sample& sample, const BeatPhase& at);
    /// The recording faults at a record tick: the spike's pressure and whether P and V are missing.
    double spike(double recordTime) const;
    /// What the ECG's faults add to it at a record time: the wander, spikes and gradient artefacts.
    double ecgFaults(double recordTime) const;
    bool droppedOut(double recordTime) const;
    double venousPressure(double recordTime) const;
    /// What the atrium adds to the filling pressure, sinceR seconds after a beat's R wave, the next
    /// coming beat seconds after it.
    double atrialPulse(double sinceR, double beat) const;
    double ecg(const BeatPhase& at) const;
    double gaussian();

    SimParams mParams;
    LoopModel mModel;
    double mTickPeriod;
    Vantrel::Tick mBeatTicks;
    Vantrel::Tick mEndSystoleTicks;
    Vantrel::Tick mLeadInTicks;
    Vantrel::Tick mEctopicTicks;        // how early a premature beat comes; 0: none come
    std::vector<Vantrel::Tick> mRWaves; // the R waves given, from the first; none: the params' rhythm
    Elastance mElastance;
    std::vector<double> mHalfStepElastance; // e at every half integration step of the longest beat
    std::int64_t mTick;                     // the next tick; negative while warming up
    LoopState mState;
    std::mt19937_64 mRandom;
    bool mInBeat = false;
    BeatTruth mCurrent;
    double mLargestVolume = 0.0;
    double mSmallestVolume = 0.0;
    std::vector<BeatTruth> mBeats;
};

} // namespace PvSim
