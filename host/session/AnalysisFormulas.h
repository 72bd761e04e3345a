#pragma once

// What the host gives an analysis from its own event detection: the R waves of an ECG channel, as an
// event channel of the document that the module's Settings dialog offers as the source of end-diastole.

#include "host/recording/Recording.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class RecordingDocument;

/// Height (mmHg) by which the pressure upstroke must rise to open a cycle in the module's default
/// set-up (its minimum peak height).
inline constexpr double kEdpPeakHeight = 20.0;

/// The host's event channel of an ECG channel's R waves: its name ("rwaves3" for channel 3), its title
/// as the Settings dialog lists it (the channel's title and " R waves") and its formula
/// ("RWaveDet(ch3)", or "RWaveDet(ch3, ch1)" with the beats of pressure channel 1 to check them
/// against; see detectRWaves).
struct RWaveChannel {
    std::u16string name;
    std::u16string title;
    std::u16string formula;
};
RWaveChannel rWaveChannel(const Recording& recording, std::size_t channel,
                          std::optional<std::size_t> pressure = std::nullopt);

/// The channels whose R waves the host offers (0-based, in order): those whose title names an ECG
/// ("ECG", "EKG", "electrocardiogram", in any case) or whose unit is a voltage (V, mV, uV, µV).
std::vector<std::size_t> ecgChannels(const Recording& recording);

/// The pressure channel the R waves of an ECG channel are checked against before an analysis names
/// one: the one channel whose title or unit says it is a pressure (unnamedPressure), unless it is the
/// ECG channel itself; none otherwise.
std::optional<std::size_t> checkingPressure(const Recording& recording, std::size_t ecg);

/// Defines the R-wave channel of a channel in the document, checked against the pressure's beats where
/// a pressure channel is given; throws std::runtime_error when the document refuses it.
void defineRWaveChannel(RecordingDocument& document, const Recording& recording, std::size_t channel,
                        std::optional<std::size_t> pressure);

/// Makes the R waves that give the analysis of the document its end-diastole (its loop formula
/// reads them) those checked against the analysis' own pressure channel: when their channel checks
/// them against another pressure, or none, it is defined again with the analysis' pressure and the
/// module hears the channel change (it collects its loops again). True when it was defined again.
bool alignRWavesWithAnalysis(RecordingDocument& document, const Recording& recording);

/// Whether the document shows the R waves of a channel: its R-wave channel is defined and computes them.
bool rWavesShown(RecordingDocument& document, const Recording& recording, std::size_t channel);
/// Turns the R waves of a channel on or off (checked against checkingPressure); the module hears their
/// channel come or go (channels changed). Turned off, the channel is taken out of the
/// document; the module is told while it can still find the channel by its name, so that it can tell its ECG
/// source went. Throws std::runtime_error as defineRWaveChannel does.
void showRWaves(RecordingDocument& document, const Recording& recording, std::size_t channel, bool shown);

} // namespace Vantrel
