#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace EcgDb {

/// One signal of a record as its header describes it, and its samples in physical units
/// ((stored - baseline) / gain; a stored value of -2048 in format 212, or -32768 in format 16, is
/// no sample and reads as NaN).
struct WfdbSignal {
    std::string file;
    int format = 0;
    double gain = 200.0; // stored units per physical unit
    int baseline = 0;
    std::string units = "mV";
    std::string description;
    std::vector<float> samples;
};

/// A record of a physiologic-signal archive: "NAME.hea" (the record line "NAME SIGNALS RATE
/// LENGTH" and one line per signal "FILE FORMAT GAIN[(BASELINE)][/UNITS] ..."; "#" lines are
/// comments) and the signal files it names, of format 212 (two 12-bit samples in three bytes) or
/// 16 (16-bit little-endian), the signals of one file interleaved.
struct WfdbRecord {
    std::string name;
    double sampleRate = 250.0;
    std::int64_t length = 0; // samples per signal
    std::vector<WfdbSignal> signals;
};

/// Reads base.hea and the signal files beside it (base: the record's path without ".hea"). Throws
/// std::runtime_error naming the file and what is wrong with it.
WfdbRecord readRecord(const std::filesystem::path& base);

/// One annotation of an annotation file: its sample number and code (1 a normal beat, 5 a
/// premature ventricular contraction, ...).
struct Annotation {
    std::int64_t sample = 0;
    int code = 0;
};

/// Reads an annotation file in the MIT format: 16-bit little-endian words, each a code (its top six
/// bits) and a time step (the low ten); the codes 59 (a 32-bit step follows), 60 to 62 (the next
/// annotation's number, sub-type and channel) and 63 (a text of the low ten bits' length follows,
/// padded to an even length) carry no annotation; a zero word ends the file. Throws
/// std::runtime_error for a file that cannot be read or ends inside a word.
std::vector<Annotation> readAnnotations(const std::filesystem::path& file);

/// Whether an annotation code marks a beat (a QRS complex): normal, bundle branch block, aberrated,
/// premature, escape, paced, fusion and unclassified beats.
bool isBeat(int code);

/// The samples of the beat annotations, in order.
std::vector<std::int64_t> beatSamples(const std::vector<Annotation>& annotations);

} // namespace EcgDb
