/*
 * Presents a recording as one run of columns, its records laid end to end, and answers requests
 * for strokes, events, values and ranges in those columns. Starts() caches the first column of
 * each record, RecordAt and RecordStart read it, and TickAtColumn leads from a column back to a
 * tick within its record. The ratio mNumerator / mDenominator is the number of ticks per column.
 * Sample values go through Shown() before they are handed out. A source built on a writable
 * recording also observes it and relays its sampling events to the sinks.
 */
#include "host/drawing/RecordingDrawSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "host/drawing/DisplayBuffer.h"
#include "host/drawing/RecordGridSource.h"
#include "platform/vantrel/IRecordDrawing.h"
#include "platform/vantrel/ISampling.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

// Walks a list of positions fixed when it was made, so events recorded later do not turn up in it.
// A start index at or past the end gives S_FALSE on the first call.
class EventEnumerator : public ComObject<IEventEnumerator> {
public:
    explicit EventEnumerator(std::vector<LONGLONG> positions, std::size_t first)
        : mPositions(std::move(positions)), mNext(first) {}
    HRESULT Next(LONGLONG* position) override {
        if (mNext >= mPositions.size())
            return S_FALSE;
        *position = mPositions[mNext++];
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_IEventEnumerator ? static_cast<IEventEnumerator*>(this) : nullptr;
    }
    std::vector<LONGLONG> mPositions;
    std::size_t mNext;
};

// Per column: a stroke from the smallest to the largest sample of its ticks, joined to the
// last sample of the column before; four points each. The record is looked up on every call:
// sampling may move the recording's records.
class SegmentSource : public ComObject<ISegmentSource> {
public:
    // The source is tied to the one record that holds from. The shown line is fetched once here,
    // so a later change of it reaches only sources made afterwards.
    SegmentSource(const RecordingDrawSource& owner, LONG channel, LONGLONG from, LONGLONG to,
                  const double* scale)
        : mOwner(owner), mChannel(channel), mFrom(from), mTo(to), mPosition(from),
          mRecord(owner.RecordAt(from)), mShown(owner.Shown(channel)) {
        if (scale) {
            mFactor = scale[0];
            mOffset = scale[1];
        }
        // A range reaching into the next record is cut at this record's end. That limits what
        // GetExtent reports; NextSegments works out the record's end for itself.
        if (mRecord >= 0)
            mTo = std::min(mTo, owner.RecordStart(mRecord + 1));
    }

    HRESULT NextSegments(LONGLONG position, LONG x, LONG maxPoints, POINT* points, LONG* count,
                         LONGLONG* consumed) override {
        *count = 0;
        *consumed = 0;
        if (mRecord < 0 || mRecord >= mOwner.recording().recordCount() || position < mFrom)
            return S_FALSE;
        // A call that goes on where the last one stopped may join to its last row. After a jump
        // that row belongs to some other place, so the next column starts with a dot instead.
        if (position != mPosition)
            mHasLast = false;
        const Record& record = mOwner.recording().record(mRecord);
        const auto samples = record.samples(static_cast<std::size_t>(mChannel));
        const LONGLONG start = mOwner.RecordStart(mRecord);
        // A kept source goes on past the range it was made for, up to the record's end.
        const LONGLONG end = mOwner.RecordStart(mRecord + 1);
        // A column is written whole or not at all: room for 10 points gives two columns and 8
        // points.
        while (position < end && *count + 4 <= maxPoints) {
            const LONGLONG first = mOwner.TickAtColumn(position - start);
            // Each column takes at least one tick, even where several columns share it: with 1
            // tick to 4 columns, offsets 0 to 3 all start at tick 0, and last is raised to 1. The
            // outer limit keeps the reads inside the channel's samples.
            const LONGLONG last =
                std::min<LONGLONG>(std::max<LONGLONG>(mOwner.TickAtColumn(position - start + 1), first + 1),
                                   static_cast<LONGLONG>(samples.size()));
            // The channel has no sample for this column. The columns written so far are still
            // reported, with S_OK.
            if (first >= last)
                break;
            float low = samples[static_cast<std::size_t>(first)], high = low;
            for (LONGLONG t = first; t < last; ++t) {
                low = std::min(low, samples[static_cast<std::size_t>(t)]);
                high = std::max(high, samples[static_cast<std::size_t>(t)]);
            }
            // The caller's x stands for the first column of this call, so a call that continues an
            // earlier one joins back to x - 1.
            const LONG column = x + static_cast<LONG>(*consumed);
            const LONG firstRow = Row(samples[static_cast<std::size_t>(first)]);
            // Four points a column, so that a full answer fills the caller's buffer: the join to
            // the column before (a dot at the first), then the stroke.
            points[(*count)++] = mHasLast ? POINT{column - 1, mLastRow} : POINT{column, firstRow};
            points[(*count)++] = {column, firstRow};
            points[(*count)++] = {column, Row(high)};
            points[(*count)++] = {column, Row(low)};
            // The next column is joined to the last sample in time, which need not be an end of
            // the stroke.
            mLastRow = Row(samples[static_cast<std::size_t>(last - 1)]);
            mHasLast = true;
            ++position;
            ++*consumed;
        }
        mPosition = position;
        return S_OK;
    }
    HRESULT GetPosition(LONGLONG* position) override {
        *position = mPosition;
        return S_OK;
    }
    HRESULT GetExtent(LONGLONG* extent) override {
        *extent = mTo - mFrom;
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_ISegmentSource ? static_cast<ISegmentSource*>(this) : nullptr;
    }
    LONG Row(float sample) const {
        // The offset is added before the factor is applied: a scale of {2, 10} puts the shown
        // value 5 on row 30.
        const double row = (mOffset + mShown(sample)) * mFactor;
        // The clamp comes first, so that a far-off value is brought within the range of LONG
        // before it is rounded.
        return static_cast<LONG>(std::lround(std::clamp(row, -1.0e6, 1.0e6)));
    }

    // A plain reference that does not keep the owner alive: the draw source must exist for as long
    // as this object is used.
    const RecordingDrawSource& mOwner;
    LONG mChannel;
    LONGLONG mFrom, mTo, mPosition;
    LONG mRecord;
    ShownChannel mShown;
    double mFactor = 1.0, mOffset = 0.0;
    LONG mLastRow = 0;
    bool mHasLast = false;
};

// The smallest and largest finite sample of a run, joined to what low and high hold.
void Widen(std::span<const float> samples, float& low, float& high) {
    // Without a finite sample low and high stay as they were. Callers start them at plus and minus
    // infinity, so low > high afterwards means that nothing was found.
    for (const float v : samples)
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
}

// The shown values of the samples low and high through the line: their smaller and larger.
void ShowRange(const ShownChannel& shown, float& low, float& high) {
    // An empty range stays empty, so callers can still test for it after this call.
    if (!(low <= high))
        return;
    // On a straight line the extremes lie at the two ends, so two conversions are enough. A
    // falling line swaps them: negating 2 .. 5 gives -5 .. -2.
    const auto a = static_cast<float>(shown(low)), b = static_cast<float>(shown(high));
    low = std::min(a, b);
    high = std::max(a, b);
}

// Passing the length keeps zero characters inside the text, and empty text gives an empty string,
// not null. Whoever receives the result frees it with SysFreeString.
BSTR MakeBstr(const std::u16string& text) {
    return SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
}

} // namespace

RecordingDrawSource::RecordingDrawSource(const Recording& recording, LONG samplesPerPosition)
    : mRecording(recording), mNumerator(std::max<LONG>(samplesPerPosition, 1)), mSinks(recording) {}

// Unlike the constructor above, this one registers as an observer. Terms below 1 are raised to 1,
// as both serve as divisors.
RecordingDrawSource::RecordingDrawSource(Recording& recording, LONGLONG numerator, LONGLONG denominator)
    : mRecording(recording), mObserved(&recording), mNumerator(std::max<LONGLONG>(numerator, 1)),
      mDenominator(std::max<LONGLONG>(denominator, 1)), mSinks(recording) {
    recording.addObserver(this);
}

RecordingDrawSource::~RecordingDrawSource() {
    // The recording must not call a destroyed observer, so it has to be still alive here when it
    // was observed.
    if (mObserved)
        mObserved->removeObserver(this);
}

HRESULT RecordingDrawSource::QueryInterface(REFIID iid, void** out) {
    const HRESULT hr = ComObject::QueryInterface(iid, out);
    // Only a request for the sampling interface that this object could not answer itself goes on
    // to the sampling owner, and only if there is one.
    if (hr != E_NOINTERFACE || iid != IID_ISamplingSource || !mSamplingOwner)
        return hr;
    return mSamplingOwner->QueryInterface(iid, out);
}

void* RecordingDrawSource::find(REFIID iid) {
    if (iid == IID_IRecordSource)
        return static_cast<IRecordSource*>(this);
    if (iid == IID_IRecordData)
        return static_cast<IRecordData*>(this);
    if (iid == IID_ISourceCalculations)
        return static_cast<ISourceCalculations*>(this);
    if (iid == IID_IOverlaySource)
        return static_cast<IOverlaySource*>(this);
    return nullptr;
}

void RecordingDrawSource::SetCompression(LONGLONG numerator, LONGLONG denominator) {
    if (numerator <= 0 || denominator <= 0)
        return;
    mNumerator = numerator;
    mDenominator = denominator;
    // Starts() compares tick counts alone and would not notice a new ratio; emptying its record of
    // them forces a rebuild.
    mStartsFor.clear();
}

// A column begun counts as a whole one: 25 ticks at 10 a column take 3 columns, and an empty
// record takes none. The small amount subtracted keeps rounding error from turning an exact 3 into
// 4.
LONGLONG RecordingDrawSource::ColumnsOf(Tick ticks) const {
    // ceil(ticks * d / n), in long double so that large ratios do not overflow.
    const long double columns = static_cast<long double>(ticks) * mDenominator / mNumerator;
    return static_cast<LONGLONG>(std::ceil(columns - 1e-9L));
}

// Gives the first tick of a column, counted from the record's start: at 5 ticks to 2 columns,
// offset 1 gives tick 2 and offset 2 gives tick 5. The small amount added makes up for a quotient
// just short of a whole tick. The result is not limited to the record's length, so callers check
// it against the samples.
Tick RecordingDrawSource::TickAtColumn(LONGLONG offset) const {
    const long double tick = static_cast<long double>(offset) * mNumerator / mDenominator;
    return static_cast<Tick>(
        std::clamp<long double>(std::floor(tick + 1e-9L), 0.0L, std::numeric_limits<Tick>::max()));
}

// The list has one entry more than there are records, the last being the total length. Records of
// 25 and 40 ticks at 10 a column give 0, 3, 7. A later call may rebuild the same vector, so a
// caller should not keep the reference across changes to the recording or the ratio.
const std::vector<LONGLONG>& RecordingDrawSource::Starts() const {
    const std::int32_t records = mRecording.recordCount();
    // The cache holds only while each record has the tick count it had at the last build; a record
    // that grows during sampling makes it stale.
    bool current = static_cast<std::int32_t>(mStartsFor.size()) == records && !mStarts.empty();
    for (std::int32_t r = 0; current && r < records; ++r)
        current = mStartsFor[static_cast<std::size_t>(r)] == mRecording.record(r).tickCount();
    if (current)
        return mStarts;
    mStarts.assign(1, 0);
    mStartsFor.clear();
    for (std::int32_t r = 0; r < records; ++r) {
        const Tick ticks = mRecording.record(r).tickCount();
        mStartsFor.push_back(ticks);
        // Each record's length is rounded up by itself, so every record starts on a whole column
        // and no column holds ticks of two records.
        mStarts.push_back(mStarts.back() + ColumnsOf(ticks));
    }
    return mStarts;
}

LONGLONG RecordingDrawSource::RecordStart(LONG record) const {
    const auto& starts = Starts();
    // Numbers out of range go to the nearer end, which lets callers ask for record + 1 on the last
    // record and get the total length.
    return starts[static_cast<std::size_t>(
        std::clamp<LONG>(record, 0, static_cast<LONG>(starts.size()) - 1))];
}

LONG RecordingDrawSource::RecordAt(LONGLONG position) const {
    const auto& starts = Starts();
    if (position < 0 || position >= starts.back())
        return -1;
    // Finds the first start beyond the position and steps back one. With starts 0, 3, 3, 7,
    // position 3 gives record 2, because record 1 is empty and holds no column.
    const auto after = std::upper_bound(starts.begin(), starts.end(), position);
    return static_cast<LONG>(after - starts.begin()) - 1;
}

HRESULT RecordingDrawSource::GetSamplingRecord(LONG* record) {
    if (!record)
        return E_POINTER;
    *record = mRecording.sampling() ? mRecording.recordCount() - 1 : -1;
    return mRecording.sampling() ? S_OK : S_FALSE;
}

HRESULT RecordingDrawSource::GetDataObject(IUnknown** object) {
    if (!object)
        return E_POINTER;
    *object = static_cast<IRecordSource*>(this);
    AddRef();
    return S_OK;
}

// Takes the lowest and highest shown value over all records. For a range of -1 .. 3 the gain is 4
// / 64000 = 0.0000625 and the offset 1 / 0.0000625 = 16000, in raw units: (-32000 + 16000) *
// 0.0000625 is -1 again. A flat signal gives 0 for both, which avoids the division by a zero gain.
HRESULT RecordingDrawSource::GetChannelCalibration(LONG channel, DWORD, HostTickPosition, double* offset,
                                                   double* gain) {
    if (!offset || !gain)
        return E_POINTER;
    if (channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount())
        return E_INVALIDARG;
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (std::int32_t r = 0; r < mRecording.recordCount(); ++r)
        Widen(mRecording.record(r).samples(static_cast<std::size_t>(channel)), low, high);
    ShowRange(Shown(channel), low, high);
    if (!(low <= high))
        return S_FALSE;
    // The recorded range stands for raw values -32000 .. 32000.
    *gain = (static_cast<double>(high) - low) / 64000.0;
    *offset = *gain > 0 ? (static_cast<double>(high) + low) / 2.0 / *gain : 0.0;
    return S_OK;
}

// Numbers below the recording's channel count are recorded channels; higher ones are looked up
// among the results Evaluate stored. An unknown channel or record gives an empty list. The
// positions count from the start of the whole recording, not of the record.
std::vector<LONGLONG> RecordingDrawSource::EventPositions(LONG channel, LONG record) const {
    std::vector<LONGLONG> positions;
    if (record < 0 || record >= mRecording.recordCount() || channel < 0)
        return positions;
    const LONGLONG start = RecordStart(record);
    // Rounds down, so an event falls in the column that covers its tick: at 10 ticks a column,
    // tick 25 lands 2 columns after the record's start.
    const auto column = [&](Tick tick) {
        return start +
               static_cast<LONGLONG>(std::floor(static_cast<long double>(tick) * mDenominator / mNumerator));
    };
    if (static_cast<std::size_t>(channel) < mRecording.channelCount()) {
        for (const Event& event : mRecording.record(record).events(static_cast<std::size_t>(channel)))
            positions.push_back(column(event.tick));
    } else if (const auto found = mComputed.find(channel); found != mComputed.end()) {
        // A stored result may cover fewer records than the recording has, for instance when a
        // record was started after the calculation.
        if (static_cast<std::size_t>(record) < found->second.size())
            for (const Tick tick : found->second[static_cast<std::size_t>(record)])
                positions.push_back(column(tick));
    }
    return positions;
}

namespace {

// The index of the first event at or after a position.
LONG EventIndexAt(const std::vector<LONGLONG>& positions, LONGLONG position) {
    // Needs the positions in ascending order. For 4, 4, 9, position 4 gives index 0, position 5
    // gives 2, and position 10 gives 3, the number of events.
    return static_cast<LONG>(std::lower_bound(positions.begin(), positions.end(), position) -
                             positions.begin());
}

} // namespace

HRESULT RecordingDrawSource::FirstEventAt(LONG channel, LONG record, LONGLONG position, LONG* index) {
    const auto positions = EventPositions(channel, record);
    // Without events *index is left unwritten. A position past the last event is no failure: it
    // gives S_OK and the event count.
    if (positions.empty())
        return S_FALSE;
    *index = EventIndexAt(positions, position);
    return S_OK;
}

HRESULT RecordingDrawSource::EndEventAt(LONG channel, LONG record, LONGLONG position, LONG* index) {
    // The first event at or after an exclusive end is also one past the last event before it, so
    // the same search serves.
    return FirstEventAt(channel, record, position, index);
}

HRESULT RecordingDrawSource::GetRecordOverlay(LONG record, DWORD* mode, LONGLONG* offset) {
    if (!mode || !offset)
        return E_POINTER;
    if (record < 0 || record >= mRecording.recordCount())
        return E_INVALIDARG;
    *mode = kOverlayNormal;
    *offset = 0;
    return S_OK;
}

HRESULT RecordingDrawSource::GetEventRange(LONG channel, LONG record, LONGLONG from, LONGLONG to, LONG* first,
                                           LONG* end) {
    if (!first || !end)
        return E_POINTER;
    // The range includes from and excludes to: events at 4, 4, 9 with from 4 and to 9 give first 0
    // and end 2. Both indexes are written even when S_FALSE reports an empty range.
    const auto positions = EventPositions(channel, record);
    *first = EventIndexAt(positions, from);
    *end = EventIndexAt(positions, to);
    return *first < *end ? S_OK : S_FALSE;
}

HRESULT RecordingDrawSource::PositionToPixel(DWORD, LONGLONG position, double* pixel) {
    // Pixels count from the start of the position's own record: with starts 0, 3, 7, position 5
    // gives pixel 2. A position outside the data is passed through unchanged.
    const LONG record = RecordAt(position);
    *pixel = static_cast<double>(position - (record < 0 ? 0 : RecordStart(record)));
    return S_OK;
}

HRESULT RecordingDrawSource::AddSink(DWORD, IOnlineDataSink* sink) {
    return mSinks.add(sink);
}

HRESULT RecordingDrawSource::RemoveSink(DWORD, IOnlineDataSink* sink) {
    return mSinks.remove(sink);
}

// This and the two methods below are the recording's observer calls, handed on to the registered
// sinks.
void RecordingDrawSource::recordStarted(std::int32_t record) {
    mSinks.recordStarted(record);
}

void RecordingDrawSource::samplesAppended(std::int32_t record, Tick first, Tick count) {
    mSinks.samplesAppended(record, first, count);
}

void RecordingDrawSource::samplingStopped(std::int32_t record) {
    mSinks.samplingStopped(record);
}

// The buffer refers to this source and has no ratio of its own, so compression set through one
// buffer applies to all buffers on the source, though only the buffer used marks the change.
HRESULT RecordingDrawSource::CreateDisplayBuffer(IDisplayBuffer** buffer) {
    if (!buffer)
        return E_POINTER;
    *buffer = new DisplayBuffer(ComPtr<RecordingDrawSource>(this));
    return S_OK;
}

HRESULT RecordingDrawSource::GetChannelText(LONG channel, DWORD, DWORD, BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    if (channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount())
        return S_FALSE;
    const ChannelInfo& info = mRecording.channels()[static_cast<std::size_t>(channel)];
    const std::string unit = Shown(channel).unit;
    // Title and unit are each optional: "Force" with "N" gives "Force (N)", and without a title
    // the text is just "(N)".
    std::string joined = info.title;
    if (!unit.empty())
        joined += (joined.empty() ? "" : " ") + ("(" + unit + ")");
    *text = MakeBstr(win32::Utf8ToUtf16(joined));
    return S_OK;
}

HRESULT RecordingDrawSource::GetChannelInfo(LONG channel, LONG record, BSTR* name, BSTR* unit, double* low,
                                            double* high) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount() || record < 0 ||
        record >= mRecording.recordCount())
        return S_FALSE;
    const ChannelInfo& info = mRecording.channels()[static_cast<std::size_t>(channel)];
    const ShownChannel shown = Shown(channel);
    // Each result is optional here; a null pointer means that the caller does not want it.
    if (name)
        *name = MakeBstr(win32::Utf8ToUtf16(info.title));
    if (unit)
        *unit = MakeBstr(win32::Utf8ToUtf16(shown.unit));
    float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
    Widen(mRecording.record(record).samples(static_cast<std::size_t>(channel)), lowest, highest);
    // If the record has no finite sample the range stays empty, and 0 .. 1 is reported below in
    // its place.
    ShowRange(shown, lowest, highest);
    if (low)
        *low = lowest <= highest ? lowest : 0.0;
    if (high)
        *high = lowest <= highest ? highest : 1.0;
    return S_OK;
}

HRESULT RecordingDrawSource::GetRecordEnd(LONG record, RecordPosition* end) {
    // The end is the tick count, one past the last sample's tick.
    if (record < 0 || record >= mRecording.recordCount())
        return E_INVALIDARG;
    *end = {static_cast<LONG>(mRecording.record(record).tickCount()), record};
    return S_OK;
}

// Rounding down to a column loses the place within it: at 10 ticks a column, tick 25 of record 0
// gives position 2, which PositionToTick turns back into tick 20.
HRESULT RecordingDrawSource::TickToPosition(LONG tick, LONG record, LONGLONG* position) {
    if (record < 0 || record >= mRecording.recordCount())
        return E_INVALIDARG;
    *position = RecordStart(record) +
                static_cast<LONGLONG>(std::floor(static_cast<long double>(tick) * mDenominator / mNumerator));
    return S_OK;
}

HRESULT RecordingDrawSource::PositionToTick(LONGLONG position, LONG* tick) {
    // The tick counts within its record, which is not reported; a position outside the data gives
    // 0 as well.
    const LONG record = RecordAt(position);
    *tick = record < 0 ? 0 : TickAtColumn(position - RecordStart(record));
    return S_OK;
}

// Reads the single sample at the column's first tick, not the extremes of the column, so the value
// can differ from both ends of the stroke drawn there.
bool RecordingDrawSource::Sample(LONGLONG position, LONG channel, float& value) const {
    const LONG record = RecordAt(position);
    if (record < 0 || channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount())
        return false;
    const auto samples = mRecording.record(record).samples(static_cast<std::size_t>(channel));
    const LONGLONG tick = TickAtColumn(position - RecordStart(record));
    // A position inside the record may still lie past the end of this channel's samples.
    if (tick >= static_cast<LONGLONG>(samples.size()))
        return false;
    value = static_cast<float>(Shown(channel)(samples[static_cast<std::size_t>(tick)]));
    return true;
}

ShownChannel RecordingDrawSource::Shown(LONG channel) const {
    // When set, this function decides for any channel number, even one the recording does not
    // have. Otherwise values are shown as recorded, with the recorded unit.
    if (mShown)
        return mShown(channel);
    if (channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount())
        return {};
    return {1.0, 0.0, mRecording.channels()[static_cast<std::size_t>(channel)].unit};
}

HRESULT RecordingDrawSource::IsValueValid(DWORD, LONGLONG position, LONG channel, LONG* valid) {
    float value = 0;
    *valid = Sample(position, channel, value) ? 1 : 0;
    return S_OK;
}

HRESULT RecordingDrawSource::GetValue(DWORD, LONGLONG position, LONG channel, double* value) {
    float sample = 0;
    // The 0.0 only fills the result; S_FALSE tells it from a real zero.
    if (!Sample(position, channel, sample)) {
        *value = 0.0;
        return S_FALSE;
    }
    *value = sample;
    return S_OK;
}

HRESULT RecordingDrawSource::GetRange(DWORD, LONG channel, LONGLONG from, LONGLONG to, double* low,
                                      double* high) {
    if (!low || !high)
        return E_POINTER;
    if (channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount())
        return E_INVALIDARG;
    float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
    // Starts at the record that holds from. If from lies past the data the walk starts at record
    // 0, but then no record has ticks in the range.
    for (LONG record = std::max<LONG>(RecordAt(std::max<LONGLONG>(from, 0)), 0);
         record < mRecording.recordCount() && RecordStart(record) < to; ++record) {
        const auto samples = mRecording.record(record).samples(static_cast<std::size_t>(channel));
        const LONGLONG start = RecordStart(record);
        // In the records after the first, from lies before the start and is raised to tick 0. With
        // records of 25 and 40 ticks starting at columns 0 and 3, 10 ticks a column, the range 2
        // .. 5 reads ticks 20 to 24 of record 0 and 0 to 19 of record 1.
        const LONGLONG first = TickAtColumn(std::max<LONGLONG>(from - start, 0));
        const LONGLONG last =
            std::min<LONGLONG>(TickAtColumn(to - start), static_cast<LONGLONG>(samples.size()));
        if (first < last)
            Widen(samples.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first)),
                  lowest, highest);
    }
    ShowRange(Shown(channel), lowest, highest);
    // With no finite sample in the range, *low and *high are left unwritten.
    if (!(lowest <= highest))
        return S_FALSE;
    *low = lowest;
    *high = highest;
    return S_OK;
}

HRESULT RecordingDrawSource::QueryValue(DWORD key, LONGLONG position, LONG channel, double* value) {
    return GetValue(key, position, channel, value);
}

HRESULT RecordingDrawSource::CreateEventEnumerator(DWORD, LONG channel, DWORD, LONG record, LONG first,
                                                   IEventEnumerator** events) {
    // An unknown channel or record still gets an enumerator, one that ends at once; a negative
    // first index counts as 0.
    if (!events)
        return E_POINTER;
    *events = new EventEnumerator(EventPositions(channel, record),
                                  static_cast<std::size_t>(std::max<LONG>(first, 0)));
    return S_OK;
}

HRESULT RecordingDrawSource::CreateSegmentSource(DWORD, LONG channel, LONGLONG from, LONGLONG to, LONG, LONG,
                                                 const double* scale, DWORD, ISegmentSource** source) {
    if (!source)
        return E_POINTER;
    // The segment source takes its record from the start position, so that position must lie
    // inside the data; the end may lie beyond it.
    if (channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount() || RecordAt(from) < 0) {
        *source = nullptr;
        return E_INVALIDARG;
    }
    *source = new SegmentSource(*this, channel, from, to, scale);
    return S_OK;
}

HRESULT RecordingDrawSource::Evaluate(IUnknown* calculation, HostTickPosition, HostTickPosition,
                                      LONG* channel, BSTR* error) {
    if (!channel)
        return E_POINTER;
    *channel = -1;
    if (error)
        *error = nullptr;
    if (!mEvaluator || !calculation)
        return E_NOTIMPL;
    std::vector<std::vector<Tick>> events;
    std::u16string name;
    std::string reason;
    const HRESULT hr = mEvaluator(calculation, events, name, reason);
    // A failed calculation stores nothing and leaves *channel at -1. The reason goes out as a
    // string the caller must free, if it asked for one.
    if (FAILED(hr)) {
        if (error)
            *error = MakeBstr(win32::Utf8ToUtf16(reason));
        return hr;
    }
    // Computed channels are numbered after the recorded ones: with 4 recorded and 2 computed, the
    // next is 6. Results are removed only all together, so the numbers stay distinct while the
    // channel count is unchanged.
    const LONG number = static_cast<LONG>(mRecording.channelCount() + mComputed.size());
    mComputed[number] = std::move(events);
    *channel = number;
    return S_OK;
}

HRESULT RecordingDrawSource::ConfigureDrawer(DWORD key, DWORD value) {
    // A later value for the same key replaces the earlier one.
    mDrawerConfiguration[key] = value;
    return S_OK;
}

HRESULT RecordingDrawSource::CreateGridSource(LONG channel, DWORD, IUnknown** source) {
    if (!source)
        return E_POINTER;
    *source = nullptr;
    // Computed channels are refused. Each call makes a separate source, which has no grid until
    // SetChannelGrid is called on it.
    if (channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount())
        return E_INVALIDARG;
    *source = static_cast<IRecordGridSource*>(new RecordGridSource(mRecording, channel));
    return S_OK;
}

HRESULT RecordingDrawSource::ReleaseCalculations() {
    // Channel numbers given out by Evaluate find no events from now on, and the next calculation
    // gets the first of them again. Enumerators already made keep their own positions.
    mComputed.clear();
    return S_OK;
}

} // namespace Vantrel
