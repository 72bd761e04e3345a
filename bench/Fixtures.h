#pragma once
// What the drawing benchmarks share: the module, loaded once and kept until the process ends (the
// recordings and views made with it go first), and a generated mouse recording of two hours (500
// beats a minute at 1 kHz, noise and a caval occlusion: a ten-minute simulation repeated, as one
// record).

#include "host/recording/Recording.h"
#include "host/session/ModuleHost.h"

namespace bench {

Vantrel::ModuleHost& LoadedModule();
const Vantrel::Recording& TwoHourRecording();

} // namespace bench
