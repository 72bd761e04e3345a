#pragma once

#include "host/document/KeptCalculation.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel {

/// The two settings streams of the module's document, byte for byte as the module saves them.
using SettingsStreams = std::array<std::vector<std::uint8_t>, 2>;

/// A channel an analysis read: its number in the recording (from 0), its title and its unit.
struct KeptChannel {
    std::uint32_t number = 0;
    std::string title;
    std::string unit;

    bool operator==(const KeptChannel&) const = default;
};

/// The channels of the analysis whose settings were kept: pressure, volume and, when end-diastole
/// came from an ECG's R waves, the ECG.
struct KeptChannels {
    KeptChannel pressure;
    KeptChannel volume;
    std::optional<KeptChannel> ecg;

    bool operator==(const KeptChannels&) const = default;
};

/// What a settings file keeps: the module's streams, the channels they were made for (none in a
/// file of the first version), the recording's computed channels and, when the streams leave loops
/// out, the mark of the recording those loops belong to (recordingMark; none in files of earlier
/// versions).
struct KeptSettings {
    SettingsStreams streams;
    std::optional<KeptChannels> channels;
    std::vector<KeptCalculation> calculations;
    std::optional<std::uint64_t> recordingMark;

    bool operator==(const KeptSettings&) const = default;
};

/// A settings file that cannot be read: the message is one line naming what is wrong.
class SettingsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The settings file of `vantrel analyze --settings` and `--save-settings`: a small container that
/// keeps the module document's two settings streams byte for byte, and the channels they were made
/// for. Little-endian throughout:
///
///   8 bytes   "VTRLSET2"                  the format and its version
///   4 bytes   2                           the number of streams
///   per stream: 4 bytes length n, then n bytes of the stream (stream 0, then stream 1)
///   4 bytes   2 or 3                      the number of channels
///   per channel: 4 bytes its role (0 pressure, 1 volume, 2 ECG, in this order), 4 bytes its
///              number (from 0), then its title and its unit, each as 4 bytes length n and n
///              bytes of UTF-8
///   4 bytes   CRC-32 (IEEE 802.3, as zlib computes it) of every byte before it
///
/// and nothing after. Version 1 ("VTRLSET1") has no channels: the CRC follows the streams; it is
/// read still, and written for settings without channels. Version 3 ("VTRLSET3"), written when the
/// recording has computed channels, may name no channels (a count of 0) and keeps before the CRC:
///
///   4 bytes   the number of computed channels
///   per channel: 4 bytes the class id of its calculation, 4 bytes length n, then n bytes of its
///              settings, then its unit as 4 bytes length n and n bytes of UTF-8
///
/// Version 4 ("VTRLSET4"), written when a computed channel's display range was set by hand, is
/// version 3 with 4 bytes after each computed channel's unit: 1 when its range was set by hand, 0
/// when it follows the values.
///
/// Versions 3 and 4 are read still; version 5 ("VTRLSET5") is written in their place, and when the
/// settings keep a recording's mark. It names the channels as version 3 (a count of 0, 2 or 3), then:
///
///   8 bytes   the mark of the recording whose loops the settings leave out, 0 for none
///   4 bytes   the number of computed channels (0 or more)
///   per channel: 16 bytes the GUID of its calculation class's message space (as Windows lays out a
///              GUID: a 4-byte, two 2-byte words, 8 bytes), 4 bytes its number in that space (all
///              zero, then the class id a file of version 3 or 4 kept), its settings and its unit as
///              in version 3, and 4 bytes whether its range was set by hand as in version 4
///
/// A file that ends early, carries more, has another header, count or role, or whose checksum does
/// not match is refused.
std::string settingsFileText(const KeptSettings& settings);
KeptSettings parseSettingsFile(const std::string& bytes);
/// Reads and parses the file; SettingsFileError names the file and the fault.
KeptSettings readSettingsFile(const std::filesystem::path& path);

/// The CRC-32 of the bytes.
std::uint32_t crc32Of(const std::string& bytes);

} // namespace Vantrel
