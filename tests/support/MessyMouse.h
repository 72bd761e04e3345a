#pragma once
// A mouse recording as real ones come: noise on every channel, an atrial kick before each beat,
// premature beats, pressure spikes and a dropout of one second.

#include "host/simulation/SimParams.h"

namespace Testing {

inline PvSim::SimParams MessyMouse(double seconds) {
    PvSim::SimParams params = PvSim::SimParams::steadyPreset();
    params.duration = seconds;
    params.substeps = 4;
    params.pressureNoise = 0.4;
    params.volumeNoise = 0.2;
    params.atrialKick = 6.0;
    params.ectopicBeat = 5;
    params.ectopicEvery = 11;
    params.spikeTime = 3.0;
    params.spikeEvery = 7.0;
    params.dropoutTime = 0.4 * seconds;
    return params;
}

} // namespace Testing
