#pragma once

#include "analysis/CurveFitMemo.h"
#include "analysis/ILoopDataDocument.h"
#include "analysis/LineFit.h"
#include "analysis/PVRelation.h"
#include "analysis/ParamStats.h"
#include "analysis/PlotExtent.h"
#include "analysis/PlotKind.h"
#include "analysis/TickPosition.h"
#include "analysis/VChanData.h"
#include "platform/vantrel/IAnalysisNotes.h"
#include "platform/vantrel/ILoopStatistics.h"
#include "platform/vantrel/IPvRelations.h"
#include "platform/vantrel/IStrevDataChildData.h"
#include "platform/win32/com_ptr.h"

#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>

#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Tarvik {

using LoopIndexSet = boost::unordered_set<std::int32_t>;

// The analysis result of one document as the views see it: the loops of the current analysis (read
// through the "tarvik" virtual channel and counted by the event statistics), the extents of the
// plotted quantities, cached per-parameter statistics, the straight-line relations over loops and the
// nonlinear pressure-volume relation fits with their intersection. Loop values stay in the channels'
// units; display units come from the document's channel scaling where a view asks for them. The host
// reads the relations the views draw through IPvRelations and the table's statistics through
// ILoopStatistics. Used only from the host's calls; no lock.
// Nothing throws out of it.
class TarvikData final : public IStrevDataChildData,
                         public IPvRelations,
                         public ILoopStatistics,
                         public IAnalysisNotes {
public:
    // An x value of a loop for FitPVALine.
    using LoopAccessor = double (*)(const TarvikEvent&);
    static double LoopVed(const TarvikEvent& e) { return e.ved; }
    static double LoopPes(const TarvikEvent& e) { return e.pes; }

    // Starts with one reference (the creator's).
    explicit TarvikData(ILoopDataDocument& document);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeId(DWORD* id) override;
    HRESULT Clone(IUnknown* host, IStrevDataChildData** copy) override;
    // IPvRelations: the relations in the channels' units, as the formula of the "pva" channel takes
    // them, fitted by the operations below.
    HRESULT GetRelation(std::int32_t relation, PvRelationFit* fit) override;
    HRESULT GetIntersection(PvIntersection* meet) override;
    // ILoopStatistics: those of GetParamSummary, with the standard deviation, built (and kept) in one
    // reading of the loops for the loop parameters asked for and one for the pressure-volume areas.
    HRESULT GetParamStatistics(std::int32_t count, const std::int32_t* ids,
                               LoopParamStatistics* statistics) override;
    // ILoopStatistics: the included loops whose state is Marked (MarkSelectedLoops).
    HRESULT GetLoopsLeftOut(std::int32_t capacity, std::int32_t* loops, std::int32_t* count) override;
    // IAnalysisNotes: Notes().
    HRESULT GetNoteCount(std::int32_t* count) override;
    HRESULT GetNote(std::int32_t index, BSTR* text) override;
    // What the loops give to note, each a phrase: end-diastolic pressures of 0 or below (a pressure
    // whose zero lies too high: its calibration's offset), with the loops the exponential EDPVR then
    // rests on. Empty without loops or with nothing to note.
    std::vector<Ovo::String> Notes();

    // --- Reading an analysis: ResetRanges, per record OpenEventSource and ReadRecordEvents, Recalculate.
    // Opens the loop events of channel (source kind `source`, e.g. kEventSourceVirtual) in record from
    // fromTick; true when the host gave an enumerator.
    bool OpenEventSource(std::int32_t record, std::int32_t fromTick, DWORD channel, DWORD source);
    // Reads the opened record's loop events below limit: each widens the extents unless its state is
    // LastInBlock, and is counted by the event statistics. Returns the number read; 0 when none is open.
    std::int32_t ReadRecordEvents(std::int32_t limit);
    // Where the loop events were last opened (record, from tick); record kNoStoredRecord before any.
    static constexpr std::int32_t kNoStoredRecord = INT32_MIN; // the record word 0x80000000
    TickPosition StoredPosition() const { return {mReaderRecord, mReaderTick}; }
    // Lets go of the opened record's enumerator.
    void CloseEventSource() {
        mReader.Reset();
        mConnected = false;
    }
    void ResetRanges();
    // A copy of the loops read and of what was computed from them, kept while a collection reads
    // others in their place. It holds none of the samples of loop traces or loop points kept for the
    // views: those are read again when asked for.
    ComPtr<TarvikData> KeepLoops() const;
    // Back to the loops of a copy KeepLoops made: their marks, extents, statistics and intersection,
    // and the formulas of the channels they were read from.
    void RestoreLoops(const TarvikData& kept);
    // Forgets the intersection and the pressure-volume-area statistics, sets the "pva" channel's
    // calculation from the current fits and rebuilds the pressure-volume-area extent.
    void Recalculate();
    // Forgets the cached loop parameter statistics.
    void ClearLoopMap();
    // From now on the loop and pressure-volume-area events read from the host are kept while the host
    // is not sampling, for the passes over the loops that follow (VChanData::KeepEventsWhile): for a
    // document that forgets the loop points (GetVChanData().ForgetLoopPoints()) whenever the host's
    // loop events may have changed without a new analysis.
    void KeepHostEvents();
    // The included indices of the loops the user marked.
    void MarkSelectedLoops(LoopIndexSet& selected);
    // Marks exactly the included loops in `selected`. A user's selection marks the document's settings
    // changed where a loop's state changes; the selection the settings keep, applied again to loops
    // just read (usersChange false), changes no setting. After a selection applied here, with the
    // statistics as it left them, only the loops the two selections differ in are looked at.
    void ApplyLoopSelection(const LoopIndexSet& selected, bool usersChange = true);
    // The version of the loops' marks: it moves on whenever ApplyLoopSelection leaves a loop out or
    // puts one back.
    std::uint64_t GetLoopStatesVersion() const { return mLoopStatesVersion; }
    // The included loops whose mark changed since the marks were at `version` (some perhaps more than
    // once, or back as they were); false when that is no longer known: then any loop may have.
    bool LoopStatesChangedSince(std::uint64_t version, std::vector<std::int32_t>& loops) const;
    // More usable loops (state Valid) than the chosen ESPVR needs: 1 for a line, 2 otherwise.
    bool HasEnoughLoops();
    // A loop trace (and the end-diastolic and end-systolic points) is drawn only for loops that start
    // before this position; (INT_MAX, INT_MAX) for no limit.
    void SetTraceLimit(TickPosition limit) { mTraceLimit = limit; }
    TickPosition GetTraceLimit() const { return mTraceLimit; }

    // --- Views.
    // The cached extents of a relation plot's axes: y SW, dP/dt max or Ves (uncorrected loops),
    // x Ved.
    struct PlotRanges {
        PlotExtent x, y;
        bool drawable = false; // more than one loop was read
    };
    PlotRanges GetPRSWPlotRanges() const;
    PlotRanges GetdPdtMaxEDVPlotRanges() const;
    PlotRanges GetSalinePlotRanges();
    // (record, tick) of included loop i; (INT_MAX, INT_MAX) when there is none.
    TickPosition GetLoopPosition(std::int32_t i);
    // Included index of the k-th usable loop (state Valid, counted from 0); -1 when there is none.
    std::int32_t UsableToIncludedIndex(std::int32_t k);
    // True while the host samples and the analysis runs while sampling.
    bool IsOnlineMode();
    // Loads a loop's trace into the working arrays (pressures, volumes); slot kHighlightedTrace is
    // the highlighted loop, the slots after it the newest loop, the one before it, ... (PlotKind.h).
    // False (arrays empty) when that loop is not drawn.
    bool GetLoopTrace(std::int32_t slot, COLORREF& colour);
    // A trace of GetLoopTraces: points first .. first + count - 1 of its arrays, in colour, of
    // included loop `loop`; includedColour is the colour it has while the loop is not marked.
    struct LoopTrace {
        std::int32_t first = 0;
        std::int32_t count = 0;
        COLORREF colour = 0;
        bool highlighted = false;
        bool marked = false;
        COLORREF includedColour = 0;
        std::int32_t loop = -1;
        bool hostMarked = false; // the host's own event is marked, whatever the statistics say
        bool operator==(const LoopTrace&) const = default;
    };
    // The traces GetLoopTrace gives for slots kHighlightedTrace + slots down to kHighlightedTrace + 1
    // and then kHighlightedTrace, those drawn, in that order, over arrays of volumes and pressures
    // owned here until the next call. A loop's samples are read from the host once and kept while the
    // loop's place, the channels and the recording's data stay as they are; the traces before the
    // highlighted one are found once for the loops as they are and the trace limit, and take the
    // loops' marks again when a loop is left out or put back.
    void GetLoopTraces(std::int32_t slots, std::vector<LoopTrace>& traces, const float*& volumes,
                       const float*& pressures);
    // The parts of GetLoopTraces without a copy: the kept list of the loops before the highlighted one
    // (slots of them, at least one), held here until the next call of any of these; the list positions
    // of its traces that are marked, in order; the highlighted loop's trace (false when it is not
    // drawn); and the arrays of volumes and pressures the traces index, to be asked for after the
    // traces, as reading a trace may move them.
    const std::vector<LoopTrace>& KeptLoopTraces(std::int32_t slots);
    const std::vector<std::int32_t>& KeptMarkedTraces() const { return mTraces.marked; }
    bool GetHighlightedTrace(LoopTrace& trace);
    void GetTraceArrays(const float*& volumes, const float*& pressures) const;
    // Forgets the samples of the loop traces: the recording's data changed.
    void ForgetTraces();
    // A number of the list of traces GetLoopTraces keeps for the loops before the highlighted one: the
    // same for as long as the list's traces (their points, not their marks) stay as they are, and never
    // the number of another list; 0 while none is kept.
    std::uint64_t GetLoopTracesVersion() const { return mTraces.listKey ? mTraces.listVersion : 0; }
    // What the views keep beside the traces, such as pictures of them, so that a view opened later
    // finds it: held here and let go with the traces.
    struct KeptForViews {
        virtual ~KeptForViews() = default;
    };
    std::shared_ptr<KeptForViews>& ViewsKeep() { return mTraces.viewsKeep; }
    // Points of one plot of the loop view (LoopViewPlot: end-diastolic, end-systolic, loop traces) in
    // the working arrays, which stay owned here until the next call. count 0 and null arrays for none.
    void GetAnalysisPlotPoints(std::int32_t plot, std::int32_t& count, const float*& volumes,
                               const float*& pressures, std::int32_t& flag, COLORREF& colour);
    // Points of a relation plot (RelationPlot: PRSW, dP/dt max, saline, PVA-Ved, PVA-Pes, cuvette) over
    // the included loops first .. first + loopCount - 1, as for GetAnalysisPlotPoints.
    void GetRelationPlotPoints(std::int32_t plot, std::int32_t first, std::int32_t loopCount,
                               std::int32_t& count, const float*& x, const float*& y, std::int32_t& flag,
                               COLORREF& colour);
    // Loop parameter id (LoopParamId) of included loop i, from its PVA event for PVA, PE and CE, in
    // display units: pressure and volume levels through the channels' unit conversions, differences,
    // products and rates by their scales. NaN when the loop cannot be read.
    double GetLoopParamValue(std::int32_t id, std::int32_t i);
    // Minimum, maximum, mean and count of loop parameter id in display units over the included loops
    // the user did not mark (values that are not finite left out); with no loops +DBL_MAX, -DBL_MAX, 0
    // and 0. Built on the first request for an id and kept until ClearLoopMap, however the loops
    // change. Always true.
    bool GetParamStats(std::int32_t id, double& minimum, double& maximum, double& mean, std::int32_t& count);
    // The same over the loops' PVA events, for PVA, PE and CE; kept until Recalculate.
    bool GetPVAParamStats(std::int32_t id, double& minimum, double& maximum, double& mean,
                          std::int32_t& count);
    // GetPVAParamStats for PVA, PE and CE (in online mode: false, NaNs and count 0), GetParamStats for
    // the others.
    bool GetParamSummary(std::int32_t id, double& minimum, double& maximum, double& mean,
                         std::int32_t& count);
    // The column title of loop parameter id: its abbreviation, then its unit in parentheses when it
    // has one ("Ved (ul)", "CE").
    Ovo::String GetParamColumnTitle(std::int32_t id);
    // Refills the parameter ids the haemodynamics table shows: 0 to 29 in increasing order, those the
    // table's settings hold and the analysis type does not exclude. Returns their number.
    std::int32_t PrepareTableRows();

    // Extents of the cuvette plot; outputs may be null. True when a known volume has a measurement.
    bool GetCuvetteAxisRange(double* minVolume, double* maxVolume, double* minConductance,
                             double* maxConductance);

    // --- Straight-line relations over loops (intercept b, slope a of y = b + a x, r^2), computed afresh
    // on every call from the points rounded to single precision, leaving out loops that are not
    // Valid and points that are not finite. False, writing nothing, for fewer than two points, when x
    // or y has no spread, or (but for the saline line) when x spreads too little to define a relation
    // (PvSpansEnough).
    bool FitPRSWLine(double& intercept, double& slope, double& rSquared);       // (Ved, SW)
    bool FitdPdtMaxEDVLine(double& intercept, double& slope, double& rSquared); // (Ved, dP/dt max)
    bool FitSalineLine(double& intercept, double& slope, double& rSquared);     // (Ved, Ves) uncorrected
    bool FitPVALine(LoopAccessor x, double& intercept, double& slope, double& rSquared); // (x, PVA)
    bool FitLinearEDPVR(double& intercept, double& slope, double& rSquared);             // (Ved, Ped)
    bool FitLinearESPVR(double& intercept, double& slope, double& rSquared);             // (Ves, Pes)

    // --- Nonlinear relation fits over the usable loops, by Levenberg-Marquardt.
    // ESPVR P = p0 + p1 Ves + p2 Ves^2 through (Ves, Pes): at least 3 points. The three parameters are
    // written whenever points sufficed, also when the fit failed. rSquared may be null; when given,
    // failing statistics fail the fit. rawUnits false: points in display units.
    bool FitQuadraticRelation(std::vector<double>& params, double* rSquared, bool rawUnits);
    // EDPVR Ped = amplitude e^(rate Ved) through the points with Ped > 0 (in the channel's units): an
    // exponential cannot reach zero or a negative pressure, so a loop whose end-diastolic pressure
    // lies there (noise about zero, a zero offset) takes no part. At least 2 such points. A negative
    // amplitude fails the fit (both still written). rSquared is written only when the statistics
    // can be formed (more points than 2); outputs may be null.
    bool FitExponentialRelation(double* amplitude, double* rate, double* rSquared, bool rawUnits);
    // The usable loops' end-diastolic points as the exponential EDPVR sees them: the loops with a
    // finite point, those among them whose pressure is 0 or below (which that fit leaves out) and the
    // lowest pressure, in the units the pressure channel shows (NaN without such loops).
    struct EndDiastolicPressures {
        std::int32_t loops = 0;
        std::int32_t notPositive = 0;
        double lowest = std::numeric_limits<double>::quiet_NaN();
    };
    EndDiastolicPressures GetEndDiastolicPressures();
    // Where the chosen ESPVR and EDPVR meet, in the channels' units (IntersectRelations over the
    // IntersectionRange of the loops' volumes); cached until Recalculate. False when they do not meet
    // there: the pressure-volume area, PE and CE are then not computed.
    bool FitPressureVolumeRelations(double& pressure, double& volume);

    // While one lives, the ESPVR and EDPVR fits of its data read the loops once, at the first fit,
    // and take the points read then: for several fits over loops that do not change meanwhile.
    class RelationPointsKept {
    public:
        explicit RelationPointsKept(TarvikData& data);
        ~RelationPointsKept();
        RelationPointsKept(const RelationPointsKept&) = delete;
        RelationPointsKept& operator=(const RelationPointsKept&) = delete;

    private:
        TarvikData& mData;
        bool mOuter;
    };

    // While one lives, the fits and the selection read each loop from the host once (the loops' marks
    // are still read as they are at each read): for a loop collection's passes over the same loops.
    class LoopsKept {
    public:
        explicit LoopsKept(TarvikData& data);
        ~LoopsKept();
        LoopsKept(const LoopsKept&) = delete;
        LoopsKept& operator=(const LoopsKept&) = delete;

    private:
        TarvikData& mData;
        bool mOuter;
    };

    VChanData& GetVChanData() { return mVchan; }
    ILoopDataDocument& GetDocument() const { return mDocument; }
    // The loop parameter ids the haemodynamics table shows, as PrepareTableRows left them.
    const std::vector<std::int32_t>& GetVisibleParamIds() const { return mVisibleParamIds; }

    // The ranges of the plotted quantities over the loops read whose state is not LastInBlock
    // (pressure: Pmax and Pmin; volume: Vmax and Vmin), in the channels' units.
    struct Extents {
        PlotExtent pressure, volume, sw, ved, dPdtMax, ves, pes;
        PlotExtent validVes;             // maximum of Ves over the loops with state Valid only
        PlotExtent pva;                  // over every loop's PVA event: read through PvaExtent
        PlotExtent salineVes, salineVed; // uncorrected loops, built by GetSalinePlotRanges
    };
    const Extents& GetExtents() const { return mExtents; }
    // The range of the loops' PVA as Recalculate left them, read from their PVA events when first
    // asked for after it: a loop checked or unchecked recalculates, and only the views that plot the
    // areas read every loop's.
    const PlotExtent& PvaExtent();

private:
    TarvikData(const TarvikData& other);
    ~TarvikData() = default;

    void WidenExtents(const TarvikEvent& e);
    void ComputeSalineExtents();
    void ClearPoints();
    void PublishPoints(std::int32_t& count, const float*& x, const float*& y) const;
    std::int32_t OnlineFirstLoop(std::int32_t first, std::int32_t included);
    bool BeforeTraceLimit(const TickPosition& position, const TarvikEvent& loop) const;
    void CollectLoopPoints(std::int32_t plot, COLORREF& colour);
    void CollectRelationPoints(std::int32_t plot, std::int32_t first, std::int32_t loopCount);
    void CollectCuvettePoints();
    // Included loop i's trace (highlighted: as the highlighted loop; online: IsOnlineMode) in the kept
    // samples; false when it is not drawn.
    bool FindLoopTrace(std::int32_t i, bool highlighted, bool online, LoopTrace& trace);
    // The trace's mark and colour from the loop's state as the statistics hold it now.
    void MarkTrace(LoopTrace& trace) const;
    // Marks the kept traces of the loops given (all without), keeping the list of those marked.
    void MarkKeptTraces(const std::optional<std::vector<std::int32_t>>& loops);
    // The kept traces' samples are forgotten when they are not of the document's channels.
    void KeepTracesOfChannels();
    // Where the samples of count ticks from start in record begin in the kept traces, for included
    // loop i; read from the host unless kept. -1 when the host cannot give them.
    std::int64_t KeptTraceSamples(std::int32_t i, std::int32_t record, std::int32_t start,
                                  std::int32_t count);
    std::int32_t IncludedCount() const;
    double ChannelFactor(std::uint32_t channel);
    double DisplayValue(std::int32_t id, const TarvikEvent& loop);
    double DisplayValue(std::int32_t id, const PVAEvent& pva);
    const ParamStats& ParamStatsFor(std::int32_t id, bool pva);
    // Builds the statistics of the parameters of ids (all of the kind pva says) not built yet (with
    // deviations: not built with their standard deviation yet), in one reading of the loops; the
    // deviations take a second pass over the values, which the table does without. Each column's
    // figures are summed loop by loop in the loops' order, whichever columns are built with it.
    void BuildParamStats(std::vector<std::int32_t> ids, bool pva, bool deviations);
    // The display values of loop parameters of every included loop, as the statistics take them:
    // kept while the loops, the channels and their units stay and the host's events are kept, so that
    // a loop left out or put back only sums them again.
    struct ParamValues {
        struct Key {
            std::uint64_t loopChanges = 0;
            const EventStats* stats = nullptr;
            std::int32_t included = 0;
            std::uint32_t pressure = 0, volume = 0;
            double scaled[4] = {}; // 0 and 1 through each channel's scaling
            bool operator==(const Key&) const = default;
        };
        std::optional<Key> key;
        std::vector<std::int32_t> ids; // the parameters kept
        // The values of ids[k] by loop, as floats while each finite one of them is a float's value
        // (the extremes and the samples where they lie are: they are samples), as doubles otherwise.
        struct Column {
            std::vector<float> narrow;
            std::vector<double> wide;
        };
        std::vector<Column> columns;
        std::vector<std::uint8_t> usable; // loop i was read, and the host has not marked it
        // The loops the statistics take, in order: usable and not marked now; for the event states of
        // rowsOf (identity, changes).
        std::vector<std::int32_t> rows;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> rowsOf;
    };
    // The kept values, with those of every parameter of wanted among them.
    const ParamValues& LoopParamValues(const std::vector<std::int32_t>& wanted);
    // The kept values' rows that the statistics take as the loops' states stand.
    const std::vector<std::int32_t>& StatsRows();
    std::int32_t TotalCount() const;

    // The line through the points of the loops by global index (points(i, loop, x, y)).
    template <class Points> LineFit GlobalLine(Points points);
    LineFit LoopLine(bool withoutVP, double TarvikEvent::*x, double TarvikEvent::*y);
    LineFit PVALine(LoopAccessor x);
    // The line through (Ves, Pes) or (Ved, Ped) of the usable loops.
    LineFit IncludedLine(bool endSystolic);
    // (Ves, Pes) or (Ved, Ped) of the usable loops with finite values (positivePressure: and a
    // pressure above 0), in display units unless rawUnits.
    void CollectRelationData(bool endSystolic, bool rawUnits, bool positivePressure, std::vector<double>& x,
                             std::vector<double>& y);
    // The figures of a line and of the ESPVR and EDPVR of the chosen types, for IPvRelations.
    PvRelationFit LineFigures(const LineFit& line);
    // The line over points that spread enough to define a relation (PvSpansEnough); as LineFit::Solve.
    static bool SolveRelation(const LineFit& line, double& intercept, double& slope, double& rSquared);
    // Whether the ESPVR's or the EDPVR's usable points, as the fit takes them (the exponential's with a
    // positive pressure), spread enough to define it; in the channels' own units.
    bool RelationSpansEnough(bool endSystolic, bool positivePressure);
    PvRelationFit RelationFigures(bool endSystolic);
    // The figures of every relation, from one reading of the usable loops and one of every loop with
    // its PVA event, kept in mRelations until the loops change.
    void FitRelations();
    // The loops, their states or their PVA events changed: the relations are fitted again when asked.
    void LoopsChanged() { ++mLoopsVersion; }
    // (Ves, Pes) and (Ved, Ped) of a loop, in the channels' units.
    struct RelationPoint {
        double ves, pes, ved, ped;
    };
    // The relation points of the included loops whose state is Valid, in their order: kept from their
    // read while the loops and their states stay, and the host's events are kept or a
    // RelationPointsKept lives; read afresh otherwise.
    const std::vector<RelationPoint>& UsableRelationPoints();
    bool ReadIncludedPoints();

    std::atomic<ULONG> mReferences{1};
    ILoopDataDocument& mDocument;
    ComPtr<IEnumEventEx> mReader; // the opened record's loop events
    std::int32_t mReaderRecord = kNoStoredRecord;
    std::int32_t mReaderTick = 0;
    std::int32_t mReaderRecordEnd = 0; // the record's end tick when it was opened
    ULONG mReaderEventSize = 0;
    bool mConnected = false;
    std::vector<float> mPressures; // working arrays of the last plot built (pressures or y values)
    std::vector<float> mVolumes;   // (volumes or x values)
    std::vector<std::int32_t> mVisibleParamIds;
    Extents mExtents;
    float mViewFloats[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    double mIntersectionVolume = 0.0;
    double mIntersectionPressure = 0.0;
    std::uint16_t mIntersectionValid = 0;
    // The volumes the last FitPressureVolumeRelations searched; NaN when it searched none.
    VolumeRange mIntersectionSearched{std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::quiet_NaN()};
    std::vector<RelationPoint> mRelationPoints;
    struct RelationPointsKey {
        std::uint64_t loopChanges = 0;
        const EventStats* stats = nullptr;
        std::uint64_t statsChanges = 0;
        bool operator==(const RelationPointsKey&) const = default;
    };
    std::optional<RelationPointsKey> mRelationPointsKey; // what mRelationPoints were read for
    bool mKeepRelationPoints = false;
    std::uint64_t mRelationPointsMade = 0; // how often mRelationPoints were made afresh
    // Every included loop's point as the host gives it, without the user's mark, and the global index
    // that holds its mark: a loop left out or put back takes the usable points from them, not from the
    // host. Kept while the loops stay (their states may change) on the terms of mRelationPoints.
    struct IncludedPoint {
        VChanData::LoopPoint point;
        std::int32_t stateKey = -1;
    };
    std::vector<IncludedPoint> mIncludedPoints;
    struct LoopsReadKey {
        std::uint64_t loopChanges = 0;
        const EventStats* stats = nullptr;
        std::uint64_t statsIdentity = 0;
        std::int32_t loops = 0;
        bool operator==(const LoopsReadKey&) const = default;
    };
    std::optional<LoopsReadKey> mIncludedPointsKey;
    // Loops enough to share a pass over them among the module's workers.
    static constexpr std::size_t kManyLoops = 1024;
    // What the lines over every loop by global index take of each loop, as the host gives it (the
    // user's mark left to the statistics); kept on the terms of mIncludedPoints.
    struct LoopLinePoint {
        double ved = 0.0, sw = 0.0, dPdtMax = 0.0, pes = 0.0;
        std::uint32_t state = 0;
        bool read = false;
    };
    std::vector<LoopLinePoint> mLoopLinePoints;
    std::optional<LoopsReadKey> mLoopLinePointsKey;
    void ReadLoopLinePoints();
    // The straight lines through the usable points, end-diastolic [0] and end-systolic [1], with the
    // mRelationPointsMade they were fitted for.
    struct KeptLine {
        std::uint64_t pointsMade = 0;
        std::optional<LineFit> line;
    };
    KeptLine mIncludedLines[2];
    // The last fit of each curve, raw units [0] and display units [1].
    CurveFitMemo mQuadraticFits[2], mExponentialFits[2];
    // The mRelationPointsMade the exponential in raw units was last asked for, and whether those points
    // were too few for a fit: asked again for the same points, the last answer stands without collecting
    // them.
    std::optional<std::uint64_t> mRawExponentialMade;
    bool mRawExponentialTooFew = false;
    // What GetRelation gives, fitted once for the loops as they were at mRelations.version.
    struct KeptRelations {
        bool kept = false;
        std::uint64_t version = 0;
        const EventStats* stats = nullptr;
        std::int32_t total = 0, included = 0, espvrType = 0, edpvrType = 0;
        PvRelationFit fits[kPvRelationCount];
    };
    KeptRelations mRelations;
    std::uint64_t mLoopsVersion = 0;
    std::uint64_t mLoopStatesVersion = 0; // loops left out or put back
    // The loops whose marks changed, with the version they changed to, oldest first; changes before
    // mStatesLoggedFrom are no longer told.
    struct StateChange {
        std::uint64_t version;
        std::int32_t loop;
    };
    std::vector<StateChange> mStateChanges;
    std::uint64_t mStatesLoggedFrom = 0;
    void NoteStateChanges(const std::vector<std::int32_t>& loops);
    // The selection ApplyLoopSelection applied last, with the statistics as it left them.
    struct AppliedSelection {
        std::uint64_t stats = 0; // their identity
        std::uint64_t changes = 0;
        LoopIndexSet loops;
    };
    std::optional<AppliedSelection> mAppliedSelection;
    std::uint16_t mSalineExtentsValid = 0;
    // Loops whose PVA events PvaExtent has yet to read into mExtents.pva; 0 when it is current.
    std::int32_t mPvaExtentLoops = 0;
    TickPosition mTraceLimit;
    // The samples of the loop traces read so far, each loop's kept with where it came from.
    struct KeptTraces {
        struct Loop {
            std::int32_t record = -1;
            std::int32_t start = 0;
            std::int32_t count = -1;
            std::int64_t offset = 0;
        };
        std::vector<Loop> loops; // by included index
        std::vector<float> pressures;
        std::vector<float> volumes;
        std::uint32_t pressureChannel = 0;
        std::uint32_t volumeChannel = 0;
        std::int64_t replaced = 0; // samples no loop points at any longer
        bool readFailed = false;   // the host could not give a loop's samples
        // The traces of the loops before the highlighted one, kept for the loops as they were at key.
        struct ListKey {
            std::uint64_t loopChanges = 0;
            const EventStats* stats = nullptr;
            std::int32_t total = 0, included = 0, slots = 0;
            TickPosition traceLimit;
            bool operator==(const ListKey&) const = default;
        };
        std::vector<LoopTrace> list;
        std::optional<ListKey> listKey;
        std::uint64_t listStates = 0;     // the states version the list's marks are of
        std::uint64_t listVersion = 0;    // GetLoopTracesVersion
        std::vector<std::int32_t> marked; // KeptMarkedTraces
        std::shared_ptr<KeptForViews> viewsKeep;
    };
    KeptTraces mTraces;
    // The end-diastolic and end-systolic points of every included loop as read, kept for the loops as
    // they are and the trace limit; each collection takes the loops' marks as they are then.
    struct KeptLoopPoints {
        struct Row {
            float ved = 0, ped = 0, ves = 0, pes = 0;
            std::int32_t loop = 0;
            std::uint32_t state = 0; // as read, a mark of the user's aside
            bool before = false;     // the loop starts before the trace limit
        };
        std::vector<Row> rows;
        std::optional<KeptTraces::ListKey> key;
    };
    KeptLoopPoints mLoopPoints;
    VChanData mVchan;
    ParamValues mParamValues;
    boost::unordered_map<std::int32_t, ParamStats> mLoopParamStats;
    boost::unordered_map<std::int32_t, ParamStats> mPvaParamStats;
};

} // namespace Tarvik
