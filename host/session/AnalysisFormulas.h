#pragma once

// What the host gives an analysis from its own event detection: the R waves of an ECG channel, as an
// event channel of the document that the module's Settings dialog offers as the source of end-diastole.

#include "host/recording/Recording.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vantrel {

class RecordingDocument;

/// Height (mmHg) by which the pressure upstroke must rise to open a cycle in the module's default
/// set-up (its minimum peak height).
inline constexpr double kEdpPeakHeight = 20.0;

/// The host's event channel of an ECG channel's R waves: its name ("rwaves3" for channel 3), its title
/// as the Settings dialog lists it (the channel's title and " R waves") and its formula
/// ("RWaveDet(ch3)", see findRWaves).
struct RWaveChannel {
    std::u16string name;
    std::u16string title;
    std::u16string formula;
};
RWaveChannel rWaveChannel(const Recording& recording, std::size_t channel);

/// The channels whose R waves the host offers (0-based, in order): those whose title names an ECG
/// ("ECG", "EKG", "electrocardiogram", in any case) or whose unit is a voltage (V, mV, uV, µV).
std::vector<std::size_t> ecgChannels(const Recording& recording);

/// Defines the R-wave channel of a channel in the document; throws std::runtime_error when the
/// document refuses it.
void defineRWaveChannel(RecordingDocument& document, const Recording& recording, std::size_t channel);

/// Whether the document shows the R waves of a channel: its R-wave channel is defined and computes them.
bool rWavesShown(RecordingDocument& document, const Recording& recording, std::size_t channel);
/// Turns the R waves of a channel on or off; the module hears their channel come or go (channels
/// changed). Turned off, the channel is taken out of the document; the module is told while it can
/// still find the channel by its name, so that it can tell its ECG source went. Throws
/// std::runtime_error as defineRWaveChannel does.
void showRWaves(RecordingDocument& document, const Recording& recording, std::size_t channel, bool shown);

} // namespace Vantrel
