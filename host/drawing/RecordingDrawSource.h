#pragma once
// The record source that the module's panes and record drawers read a
// recording through. Its data positions are the columns of a display at a
// compression (samples per column, a ratio n / d): record r takes
// ceil(ticks * d / n) columns and the records follow each other without a gap.
// A channel's trace comes as per-column minimum-maximum strokes joined to their
// neighbours, its events as columns. The layout follows the recording as it
// grows while sampling.
//
// A channel's values and unit are those the host shows (its samples through
// the line of the unit it was given, a calibration say), when the maker tells
// the source how each channel is shown; otherwise as recorded.
//
// The source is also the document's online-data source: sinks added to it are
// told of what the recording samples. Event channels computed from formula
// texts (ISourceCalculations, through the evaluator its maker gives) are
// numbered after the recording's channels. Its drawers learn how each record is
// shown (IOverlaySource).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/com/ComObject.h"
#include "host/engine/OnlineSinks.h"
#include "host/engine/ShownChannel.h"
#include "host/recording/Recording.h"
#include "host/recording/RecordingObserver.h"
#include "platform/vantrel/IOnlineDataSink.h"
#include "platform/vantrel/IOverlaySource.h"
#include "platform/vantrel/IRecordData.h"
#include "platform/vantrel/IRecordSource.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {

class RecordingDrawSource : public ComObject<IRecordSource, IRecordData, ISourceCalculations, IOverlaySource>,
                            private RecordingObserver {
public:
    // What the source computes for a calculation object: the ticks of its events in each record,
    // and the channel's name; E_INVALIDARG with the reason for a text the engine refuses.
    using Evaluator = std::function<HRESULT(IUnknown* calculation, std::vector<std::vector<Tick>>& events,
                                            std::u16string& name, std::string& error)>;

    // recording must outlive the source. samplesPerPosition >= 1.
    RecordingDrawSource(const Recording& recording, LONG samplesPerPosition);
    // A source that also hears what the recording samples (its sinks are told).
    RecordingDrawSource(Recording& recording, LONGLONG numerator, LONGLONG denominator);

    void SetEvaluator(Evaluator evaluator) { mEvaluator = std::move(evaluator); }
    // How each channel is shown from now on.
    void SetShownChannels(std::function<ShownChannel(LONG channel)> shown) { mShown = std::move(shown); }
    ShownChannel Shown(LONG channel) const;
    // The host object that answers the source's sampling interface (ISamplingSource): the
    // document the source was made by.
    void SetSamplingOwner(ComPtr<IUnknown> owner) { mSamplingOwner = std::move(owner); }

    HRESULT QueryInterface(REFIID iid, void** out) override;
    // Samples per column from now on (both positive).
    void SetCompression(LONGLONG numerator, LONGLONG denominator);
    LONGLONG Numerator() const { return mNumerator; }
    LONGLONG Denominator() const { return mDenominator; }

    // IRecordSource
    // Keeps the words (DrawerConfiguration).
    HRESULT ConfigureDrawer(DWORD key, DWORD value) override;
    // A RecordGridSource of the channel; E_INVALIDARG for a channel the recording does not have.
    HRESULT CreateGridSource(LONG channel, DWORD selector, IUnknown** source) override;
    HRESULT GetSamplingRecord(LONG* record) override;
    HRESULT GetDataObject(IUnknown** object) override;
    HRESULT GetChannelCalibration(LONG channel, DWORD flags, HostTickPosition position, double* offset,
                                  double* gain) override;
    HRESULT FirstEventAt(LONG channel, LONG record, LONGLONG position, LONG* index) override;
    HRESULT PositionToPixel(DWORD flags, LONGLONG position, double* pixel) override;
    HRESULT EndEventAt(LONG channel, LONG record, LONGLONG position, LONG* index) override;
    HRESULT AddSink(DWORD flags, IOnlineDataSink* sink) override;
    HRESULT RemoveSink(DWORD flags, IOnlineDataSink* sink) override;
    HRESULT CreateDisplayBuffer(IDisplayBuffer** buffer) override;

    // IRecordData
    HRESULT GetChannelText(LONG channel, DWORD selector, DWORD reserved, BSTR* text) override;
    HRESULT GetChannelInfo(LONG channel, LONG record, BSTR* name, BSTR* unit, double* low,
                           double* high) override;
    HRESULT GetRecordEnd(LONG record, RecordPosition* end) override;
    HRESULT TickToPosition(LONG tick, LONG record, LONGLONG* position) override;
    HRESULT PositionToTick(LONGLONG position, LONG* tick) override;
    HRESULT IsValueValid(DWORD key, LONGLONG position, LONG channel, LONG* valid) override;
    HRESULT GetValue(DWORD key, LONGLONG position, LONG channel, double* value) override;
    HRESULT GetRange(DWORD key, LONG channel, LONGLONG from, LONGLONG to, double* low, double* high) override;
    HRESULT QueryValue(DWORD key, LONGLONG position, LONG channel, double* value) override;
    HRESULT CreateEventEnumerator(DWORD key, LONG channel, DWORD kind, LONG record, LONG first,
                                  IEventEnumerator** events) override;
    HRESULT CreateSegmentSource(DWORD key, LONG channel, LONGLONG from, LONGLONG to, LONG low, LONG high,
                                const double* scale, DWORD colourMode, ISegmentSource** source) override;

    // ISourceCalculations
    HRESULT Evaluate(IUnknown* calculation, HostTickPosition start, HostTickPosition end, LONG* channel,
                     BSTR* error) override;
    HRESULT ReleaseCalculations() override;

    // IOverlaySource: the records follow each other, each shown normally.
    HRESULT GetRecordOverlay(LONG record, DWORD* mode, LONGLONG* offset) override;
    HRESULT GetEventRange(LONG channel, LONG record, LONGLONG from, LONGLONG to, LONG* first,
                          LONG* end) override;

    // The drawers' configuration words by key, as last given.
    const std::map<DWORD, DWORD>& DrawerConfiguration() const { return mDrawerConfiguration; }

    // The first column of a record (RecordStart(recordCount) is the end of the data), and the
    // record holding a column (-1 for none).
    LONGLONG RecordStart(LONG record) const;
    LONG RecordAt(LONGLONG position) const;
    // The columns a record's ticks take, and the first tick of a column of it.
    LONGLONG ColumnsOf(Tick ticks) const;
    Tick TickAtColumn(LONGLONG offset) const;
    LONG SamplesPerPosition() const { return static_cast<LONG>(mNumerator / mDenominator); }
    const Recording& recording() const { return mRecording; }
    // The number of sinks told of sampling.
    std::size_t SinkCount() const { return mSinks.size(); }
    // The event channels computed so far, by number.
    const std::map<LONG, std::vector<std::vector<Tick>>>& ComputedChannels() const { return mComputed; }

protected:
    ~RecordingDrawSource() override;

private:
    void* find(REFIID iid) override;
    bool Sample(LONGLONG position, LONG channel, float& value) const;
    std::vector<LONGLONG> EventPositions(LONG channel, LONG record) const;
    const std::vector<LONGLONG>& Starts() const;

    void recordStarted(std::int32_t record) override;
    void samplesAppended(std::int32_t record, Tick first, Tick count) override;
    void samplingStopped(std::int32_t record) override;

    const Recording& mRecording;
    Recording* mObserved = nullptr;
    LONGLONG mNumerator;
    LONGLONG mDenominator = 1;
    // The first column of each record and the end of the last, for the layout they were made for.
    mutable std::vector<LONGLONG> mStarts;
    mutable std::vector<Tick> mStartsFor; // the records' tick counts the starts were made for
    OnlineSinks mSinks;
    Evaluator mEvaluator;
    std::function<ShownChannel(LONG)> mShown;
    ComPtr<IUnknown> mSamplingOwner;
    std::map<LONG, std::vector<std::vector<Tick>>> mComputed;
    std::map<DWORD, DWORD> mDrawerConfiguration;
};

} // namespace Vantrel
