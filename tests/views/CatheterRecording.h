#pragma once
// A mouse's ventricle measured by a conductance catheter (host/simulation): steady, with two hypertonic
// saline boluses, and five cuvette wells in a second record. The module's document, set up on the
// pressure and the conductance channel without the guided workflow and with the catheter's cuvette
// relation applied, analyses the first bolus, as a user does before the saline calibration.

#include "host/simulation/SimParams.h"
#include "tests/views/AnalysedRecording.h"

namespace TarvikTest {

class CatheterRecording : public AnalysedRecording {
public:
    // µL per mS and µL of the generator's cuvette relation, and its parallel volume in µL.
    static constexpr double kCuvetteSlope = 20.0, kCuvetteIntercept = -4.0, kParallelVolume = 10.0;
    // Ticks (1 kHz) of the first bolus in record 0.
    static constexpr LONG kBolusStart = 1000, kBolusEnd = 4000;

    static PvSim::SimParams Params();

protected:
    std::unique_ptr<Vantrel::Recording> MakeRecording() override;
    bool UsesStoredSetUp() override { return false; }
    void BeforeAnalysis(Tarvik::TarvikDocument& document) override;
    // Whether the cuvette relation is applied before the analysis (by the document's handler, as a
    // macro applies it).
    virtual bool AppliesCuvette() { return true; }
    // The open view becomes the host's view of its kind, as the document's requests find it.
    void KeepViewAs(WORD kind);
    // Selects ticks [start, end) of a record in the host, as the user does in its trace view.
    void SelectInHost(LONG record, LONG start, LONG end) { SelectInHost(record, start, record, end); }
    void SelectInHost(LONG startRecord, LONG start, LONG endRecord, LONG end);
    // An automation message of the module's space, as the host delivers it; false when not taken.
    bool Send(WORD number);
    // AnalyzeTarvikNow, as the host delivers it; false when the document did not take it.
    bool Analyse();
};

} // namespace TarvikTest
