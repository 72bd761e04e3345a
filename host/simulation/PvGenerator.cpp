/*
 * Synthesises pressure, volume and ECG samples of a beating ventricle, one of each per tick. The
 * constructor fixes the beat timing, tabulates the elastance and runs the circulation through the
 * ticks below 0; generate goes on from that state, so successive calls append one continuous
 * record. For each tick advance locates the beat, forms a noise-free sample, notes the beat's
 * truth and integrates to the next tick. generate then lays noise and faults over the sample,
 * which keeps them out of the truth.
 */
#include "host/simulation/PvGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace PvSim {

namespace {

using Vantrel::Tick;

Tick roundedTicks(double seconds, double tickPeriod) {
    return static_cast<Tick>(std::llround(seconds / tickPeriod));
}

const SimParams& validated(const SimParams& params) {
    params.validate();
    return params;
}

// End-systole a whole number of samples after the R wave, at least 1, before the next beat.
Tick peakTicks(const SimParams& p, double tickPeriod, Tick beatTicks) {
    // The clamp's limits are in order only when a beat has at least 2 ticks. A natural peak at
    // 38.4 ticks puts end-systole on tick 38.
    const Elastance natural(p.tau1, p.tau2, p.m1, p.m2);
    return std::clamp<Tick>(roundedTicks(natural.peakTime(), tickPeriod), 1, beatTicks - 1);
}

// The first of the R waves given: a record tick.
Tick givenFirst(const std::vector<Tick>& rWaves) {
    if (rWaves.front() < 0)
        throw std::invalid_argument("the R waves must lie in the record");
    return rWaves.front();
}

// The remainder in C++ takes the sign of the dividend, so -30 by 100 gives -30; adding the divisor
// makes it 70, the phase needed for ticks before the first R wave.
std::int64_t floorMod(std::int64_t value, std::int64_t divisor) {
    const std::int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// One wave of the synthetic ECG: a Gaussian at a time from the R wave.
struct EcgWave {
    double centre;    // s
    double amplitude; // mV
    double width;     // standard deviation, s
};

// A mouse-like P-QRS-T complex, the R wave highest.
constexpr EcgWave kEcgWaves[] = {{-0.030, 0.08, 0.005},
                                 {-0.004, -0.08, 0.0015},
                                 {0.0, 1.0, 0.0015},
                                 {0.005, -0.3, 0.002},
                                 {0.025, 0.2, 0.008}};

} // namespace

PvGenerator::PvGenerator(const SimParams& params) : PvGenerator(params, {}) {}

// Members are initialised in the order of their declaration, whatever the order here. mRWaves
// takes the vector by move, so members that read rWaves must be declared ahead of it, and mParams,
// which validates, ahead of the divisions.
PvGenerator::PvGenerator(const SimParams& params, std::vector<Tick> rWaves)
    : mParams(validated(params)), mModel(params), mTickPeriod(1.0 / params.sampleRate),
      mBeatTicks(roundedTicks(60.0 / params.heartRate, mTickPeriod)),
      mEndSystoleTicks(peakTicks(params, mTickPeriod, mBeatTicks)),
      mLeadInTicks(rWaves.empty() ? std::min(roundedTicks(params.leadIn, mTickPeriod), mBeatTicks - 1)
                                  : givenFirst(rWaves)),
      mEctopicTicks(
          params.ectopicBeat < 0 || !rWaves.empty()
              ? 0
              : std::clamp<Tick>(static_cast<Tick>(std::llround(params.ectopicPrematurity * mBeatTicks)), 1,
                                 mBeatTicks / 2)),
      mRWaves(std::move(rWaves)), mElastance(Elastance(params.tau1, params.tau2, params.m1, params.m2)
                                                 .stretchedToPeak(mEndSystoleTicks * mTickPeriod)),
      mTick(mLeadInTicks - (params.warmupBeats + 1) * std::int64_t{mBeatTicks}),
      mState{mModel.edpvrVolume(params.venousPressure), 60.0},
      mRandom(static_cast<std::uint64_t>(params.seed)) {
    // A premature beat starts early while the next regular one keeps its place, so it lasts
    // longer: 100 ticks with 30 of prematurity make 130. The elastance table must reach the end of
    // the longest beat.
    Tick longest = mBeatTicks + mEctopicTicks;
    for (std::size_t k = 1; k < mRWaves.size(); ++k) {
        if (mRWaves[k] <= mRWaves[k - 1])
            throw std::invalid_argument("the R waves must be ascending");
        longest = std::max(longest, mRWaves[k] - mRWaves[k - 1]);
    }
    // From here on the R waves count from the first one, so the front is 0, as beatStart and
    // beatPhase assume.
    for (Tick& tick : mRWaves)
        tick -= mLeadInTicks;
    const std::int64_t halfSteps = 2 * longest * params.substeps;
    const double halfStep = mTickPeriod / static_cast<double>(2 * params.substeps);
    // One entry per half step and one for the far end: 130 ticks of 4 substeps need 2 * 130 * 4 +
    // 1 = 1041. advance reads the last entry on the final tick of such a beat.
    mHalfStepElastance.resize(static_cast<std::size_t>(halfSteps + 1));
    for (std::int64_t k = 0; k <= halfSteps; ++k)
        mHalfStepElastance[static_cast<std::size_t>(k)] = mElastance(static_cast<double>(k) * halfStep);
    while (mTick < 0)
        advance();
}

std::vector<Vantrel::ChannelInfo> PvGenerator::channels() {
    return {{"Pressure", "mmHg"}, {"Volume", "uL"}, {"ECG", "mV"}};
}

std::vector<Vantrel::ChannelInfo> PvGenerator::channels(const SimParams& params) {
    std::vector<Vantrel::ChannelInfo> list = channels();
    if (params.conductance)
        list[1] = {"Conductance", "mS"};
    return list;
}

double PvGenerator::bolusFactor(double recordTime) const {
    const double since = recordTime - mParams.bolusStart;
    if (mParams.salineBoluses == 0 || since < 0.0)
        return 1.0;
    // Boluses count from 0. With a start of 10, an interval of 5 and a duration of 2, time 16 is 1
    // s into bolus 1, its middle, where the factor peaks at 1 + bolusGain.
    const double bolus = std::floor(since / mParams.bolusInterval);
    const double into = since - bolus * mParams.bolusInterval;
    if (bolus >= static_cast<double>(mParams.salineBoluses) || into >= mParams.bolusDuration)
        return 1.0;
    const double s = std::sin(std::numbers::pi * into / mParams.bolusDuration);
    return 1.0 + mParams.bolusGain * s * s;
}

double PvGenerator::conductanceOf(double volume, double recordTime) const {
    // The bolus scales the blood's share alone; the parallel volume is added unscaled. With no
    // bolus, 40 µL at alpha 0.5 plus 10 µL parallel measures 30, and an intercept of 1 and a slope
    // of 2 turn that into 14.5 mS.
    const double measured = bolusFactor(recordTime) * mParams.alpha * volume + mParams.parallelVolume;
    return (measured - mParams.cuvetteIntercept) / mParams.cuvetteSlope;
}

// Draws from the same random sequence as generate, so a call changes the noise of the samples
// generated after it.
std::vector<std::vector<float>> PvGenerator::cuvetteWells() {
    std::vector<std::vector<float>> columns(3);
    const Tick perWell = roundedTicks(mParams.wellDuration, mTickPeriod);
    for (std::int64_t well = 1; well <= mParams.cuvetteWells; ++well) {
        const double volume = static_cast<double>(well) * mParams.wellStep;
        for (Tick i = 0; i < perWell; ++i) {
            const double noise = mParams.volumeNoise * gaussian();
            columns[0].push_back(static_cast<float>(mParams.pressureNoise * gaussian()));
            columns[1].push_back(
                static_cast<float>((volume + noise - mParams.cuvetteIntercept) / mParams.cuvetteSlope));
            columns[2].push_back(static_cast<float>(mParams.ecgNoise * gaussian()));
        }
    }
    return columns;
}

void PvGenerator::generate(Tick count, std::vector<std::vector<float>>& columns) {
    columns.resize(3);
    for (auto& column : columns)
        column.reserve(column.size() + static_cast<std::size_t>(std::max<Tick>(count, 0)));
    // With one level above 0 all three numbers are drawn for each sample, so altering another
    // level leaves the sequence in step.
    const bool noisy = mParams.pressureNoise > 0.0 || mParams.volumeNoise > 0.0 || mParams.ecgNoise > 0.0;
    for (Tick i = 0; i < count; ++i) {
        const double time = static_cast<double>(mTick) * mTickPeriod;
        Sample sample = advance();
        if (noisy) {
            sample.pressure += mParams.pressureNoise * gaussian();
            sample.volume += mParams.volumeNoise * gaussian();
            sample.ecg += mParams.ecgNoise * gaussian();
        }
        sample.pressure += spike(time);
        sample.ecg += ecgFaults(time);
        sample.volume += mParams.volumeOffset;
        // The gap overrides noise, spikes and offset in P and V while the ECG goes on; NaN stays
        // NaN through conductanceOf.
        if (droppedOut(time))
            sample.pressure = sample.volume = std::numeric_limits<double>::quiet_NaN();
        if (mParams.ecgLostTime >= 0.0 && time >= mParams.ecgLostTime &&
            time < mParams.ecgLostTime + mParams.ecgLostDuration)
            sample.ecg = 0.0;
        columns[0].push_back(static_cast<float>(sample.pressure));
        // Converted after noise and offset, which are in µL.
        if (mParams.conductance)
            sample.volume = conductanceOf(sample.volume, time);
        columns[1].push_back(static_cast<float>(sample.volume));
        columns[2].push_back(static_cast<float>(sample.ecg));
    }
}

void PvGenerator::setOccluded(bool occluded) {
    // A repeated request must not move occlusionStart, or the fall in pressure would start over.
    // Release acts at once, since venousPressure ignores the start when occlusion is 0.
    if (occluded == this->occluded())
        return;
    mParams.occlusion = occluded ? 1 : 0;
    mParams.occlusionStart = static_cast<double>(mTick) * mTickPeriod;
}

bool PvGenerator::isEctopic(std::int64_t beat) const {
    const std::int64_t first = mParams.ectopicBeat;
    if (mEctopicTicks == 0 || beat < first)
        return false;
    return beat == first || (mParams.ectopicEvery > 0 && (beat - first) % mParams.ectopicEvery == 0);
}

std::int64_t PvGenerator::beatStart(std::int64_t beat) const {
    // Beats after the last R wave given go on at the regular length: with beat 4 the last, at 480,
    // and 100 ticks a beat, beat 6 starts at 680.
    if (!mRWaves.empty() && beat >= 0) {
        const auto last = static_cast<std::int64_t>(mRWaves.size()) - 1;
        return beat <= last ? mRWaves[static_cast<std::size_t>(beat)]
                            : mRWaves.back() + (beat - last) * mBeatTicks;
    }
    return beat * mBeatTicks - (isEctopic(beat) ? mEctopicTicks : 0);
}

PvGenerator::BeatPhase PvGenerator::beatPhase(std::int64_t tick) const {
    const std::int64_t sinceFirst = tick - mLeadInTicks;
    std::int64_t beat = 0;
    // upper_bound finds the first R wave after the tick, so the one before it began the beat:
    // among 0, 90 and 210, tick 90 belongs to beat 1.
    if (!mRWaves.empty() && sinceFirst >= 0 && sinceFirst < mRWaves.back())
        beat = std::upper_bound(mRWaves.begin(), mRWaves.end(), sinceFirst) - mRWaves.begin() - 1;
    else if (!mRWaves.empty() && sinceFirst >= 0)
        beat = static_cast<std::int64_t>(mRWaves.size()) - 1 + (sinceFirst - mRWaves.back()) / mBeatTicks;
    else {
        beat = (sinceFirst - floorMod(sinceFirst, mBeatTicks)) / mBeatTicks;
        // A premature beat starts ahead of the regular grid: if beat 3 starts at 270 instead of
        // 300, tick 280 is first put in beat 2 and moved on here. One correction is enough because
        // prematurity is at most half a beat.
        if (sinceFirst >= beatStart(beat + 1))
            ++beat;
    }
    const std::int64_t start = beatStart(beat);
    return {sinceFirst - start, beatStart(beat + 1) - start, start - beatStart(beat - 1)};
}

PvGenerator::Sample PvGenerator::advance() {
    const BeatPhase beat = beatPhase(mTick);
    const std::int64_t phase = beat.phase;
    const std::int64_t substeps = mParams.substeps;
    const auto at = [&](std::int64_t k) {
        return mHalfStepElastance[static_cast<std::size_t>(2 * phase * substeps + k)];
    };
    const Sample sample{mModel.pressure(mState.volume, at(0)), mState.volume, ecg(beat)};
    if (mTick >= 0)
        noteBeat(sample, beat);
    const double h = mTickPeriod / static_cast<double>(substeps);
    const double start = static_cast<double>(mTick) * mTickPeriod;
    // The atrium beats on its own rhythm, whatever the ventricle does; before the R waves given, before
    // each of them.
    const bool own = mRWaves.empty();
    const double sinceR =
        static_cast<double>(own ? floorMod(mTick - mLeadInTicks, mBeatTicks) : phase) * mTickPeriod;
    const double length = static_cast<double>(own ? mBeatTicks : beat.length) * mTickPeriod;
    for (std::int64_t j = 0; j < substeps; ++j) {
        const double t = start + static_cast<double>(j) * h;
        // The end of one substep is the start of the next. On a beat's last tick the end value is
        // still that beat's tail, not the 0 the next beat starts from.
        const double e[3] = {at(2 * j), at(2 * j + 1), at(2 * j + 2)};
        double venous[3] = {venousPressure(t), venousPressure(t + h / 2), venousPressure(t + h)};
        if (mParams.atrialKick > 0.0) {
            const double s = sinceR + static_cast<double>(j) * h;
            venous[0] += atrialPulse(s, length);
            venous[1] += atrialPulse(s + h / 2, length);
            venous[2] += atrialPulse(s + h, length);
        }
        mState = mModel.step(mState, h, e, venous);
    }
    ++mTick;
    return sample;
}

void PvGenerator::noteBeat(const Sample& sample, const BeatPhase& at) {
    const Tick tick = static_cast<Tick>(mTick);
    const std::int64_t phase = at.phase;
    if (phase == 0) {
        // A beat is closed by the R wave after it, so the beat under way is not yet in mBeats.
        // Ticks before the first R wave of the record belong to no noted beat.
        if (mInBeat) {
            mCurrent.strokeVolume = mLargestVolume - mSmallestVolume;
            mBeats.push_back(mCurrent);
        }
        mInBeat = true;
        mCurrent = BeatTruth{};
        mCurrent.beat = static_cast<std::int32_t>(mBeats.size());
        mCurrent.edTick = tick;
        mCurrent.edPressure = sample.pressure;
        mCurrent.edVolume = sample.volume;
        mCurrent.heartRate = 60.0 / (static_cast<double>(at.length) * mTickPeriod);
        mLargestVolume = mSmallestVolume = sample.volume;
    }
    if (!mInBeat)
        return;
    mLargestVolume = std::max(mLargestVolume, sample.volume);
    mSmallestVolume = std::min(mSmallestVolume, sample.volume);
    // A beat that ends before this phase keeps zeros in its end-systolic fields.
    if (phase == mEndSystoleTicks) {
        mCurrent.esTick = tick;
        mCurrent.esPressure = sample.pressure;
        mCurrent.esVolume = sample.volume;
    }
}

double PvGenerator::venousPressure(double recordTime) const {
    if (!mParams.occlusion || recordTime <= mParams.occlusionStart)
        return mParams.venousPressure;
    // With 8 mmHg falling to 2 over 4 s, the pressure 1 s in is 8 - 6 * 0.25 = 6.5, and after the
    // fall it stays at 2. A duration of 0 drops it at once.
    const double progress = mParams.occlusionDuration > 0.0
                                ? (recordTime - mParams.occlusionStart) / mParams.occlusionDuration
                                : 1.0;
    const double fall = mParams.venousPressure - mParams.occludedVenousPressure;
    return mParams.venousPressure - fall * std::min(progress, 1.0);
}

double PvGenerator::atrialPulse(double sinceR, double beat) const {
    // With a beat of 0.1 s, a lead of 0.03 and a duration of 0.04, the pulse starts 0.07 s after
    // the R wave and its last 0.01 s falls into the next beat, where the second term below picks
    // it up.
    const double duration = mParams.atrialKickDuration;
    double pulse = 0.0;
    // The pulse before the next R wave, and the end of the one before this beat's R wave.
    for (const double fromStart : {sinceR - (beat - mParams.atrialKickLead), sinceR + mParams.atrialKickLead})
        if (fromStart >= 0.0 && fromStart < duration) {
            const double s = std::sin(std::numbers::pi * fromStart / duration);
            pulse += mParams.atrialKick * s * s;
        }
    return pulse;
}

namespace {

// How far into the last of a series of events (the first at first seconds, then every seconds when
// that is above 0) recordTime lies; negative when before the first or when first is negative.
double sinceLast(double recordTime, double first, double every) {
    const double since = recordTime - first;
    // A negative result means no event, and triangle and ecgFaults rely on that. With first 2 and
    // every 5, time 13 gives 11 - 10 = 1.
    if (first < 0.0 || since < 0.0)
        return -1.0;
    return every > 0.0 ? since - every * std::floor(since / every) : since;
}

// A triangle of height and duration, into it by into seconds.
double triangle(double into, double height, double duration) {
    if (into < 0.0 || into >= duration)
        return 0.0;
    return height * (1.0 - std::abs(2.0 * into / duration - 1.0));
}

} // namespace

double PvGenerator::spike(double recordTime) const {
    return triangle(sinceLast(recordTime, mParams.spikeTime, mParams.spikeEvery), mParams.spikeHeight,
                    mParams.spikeDuration);
}

double PvGenerator::ecgFaults(double recordTime) const {
    const SimParams& p = mParams;
    double value = p.ecgWander * std::sin(2.0 * std::numbers::pi * p.ecgWanderRate * recordTime);
    value += triangle(sinceLast(recordTime, p.ecgSpikeTime, p.ecgSpikeEvery), p.ecgSpikeHeight,
                      p.ecgSpikeDuration);
    const double into = sinceLast(recordTime, p.ecgArtefactTime, p.ecgArtefactEvery);
    if (into >= 0.0 && into < p.ecgArtefactDuration)
        value += p.ecgArtefactHeight * std::sin(2.0 * std::numbers::pi * p.ecgArtefactFrequency * into);
    return value;
}

bool PvGenerator::droppedOut(double recordTime) const {
    return mParams.dropoutTime >= 0.0 && recordTime >= mParams.dropoutTime &&
           recordTime < mParams.dropoutTime + mParams.dropoutDuration;
}

double PvGenerator::ecg(const BeatPhase& at) const {
    const double sinceR = static_cast<double>(at.phase) * mTickPeriod;
    const double next = static_cast<double>(at.length) * mTickPeriod;
    const double previous = static_cast<double>(at.previousLength) * mTickPeriod;
    double value = 0.0;
    // Waves that precede their R wave show up at the end of the beat before: in a beat of 0.1 s,
    // the moment 0.07 s in lies at -0.03 s from the next R wave, the centre of its first wave at a
    // stretch of 1.
    for (const double fromR : {sinceR - next, sinceR, sinceR + previous}) // this beat and its neighbours
        for (const EcgWave& wave : kEcgWaves) {
            const double z = (fromR - wave.centre * mParams.ecgStretch) / (wave.width * mParams.ecgStretch);
            value += wave.amplitude * std::exp(-0.5 * z * z);
        }
    return value;
}

double PvGenerator::gaussian() {
    // Box-Muller on 53-bit uniforms, so the sequence is the same with every standard library.
    const auto uniform = [this] { return static_cast<double>(mRandom() >> 11) * 0x1.0p-53; };
    // uniform can return 0 but not 1, so the subtraction keeps 0 away from the logarithm.
    const double u1 = 1.0 - uniform(); // in (0, 1]
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

} // namespace PvSim
