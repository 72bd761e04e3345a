/*
 * Chooses the stretch of a recording that a preview shows and the compression to draw it at.
 * GetPreviewRange takes the ends of the host's selection or, failing that, the range shown by the
 * host's recording view, checks each end against the document's data and converts it with
 * ReportPosition. The compression comes from the selection's length in ticks through
 * CompressionStep, or from the view. GetChannelViewRange answers the matching question for a
 * channel's vertical range, using the same recording view.
 */
#include "views/PreviewRange.h"

#include <array>

#include "module/MessageIds.h"
#include "platform/vantrel/DocView.h"
#include "platform/vantrel/DocumentClass.h"
#include "platform/win32/com_ptr.h"

namespace Tarvik {
namespace {

constexpr double kPreviewWidth = 400.0; // pixels
constexpr std::array<double, 10> kLadder{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
constexpr double kBeyondLadder = 2000.0;
constexpr HostTickPosition kOrigin{0, 0};
// The id under which the host document keeps its view of the recording.
using RecordingViewId = MsgIdClass<HostMsgGuidC203, kRecordingViewNumber>;

TickPosition FromHost(HostTickPosition p) {
    return {p.record, p.tick};
}

bool Accepts(IDocumentDataEx& data, HostTickPosition p) {
    WORD valid = 0;
    data.IsValidPosition(p, &valid);
    return valid != 0;
}

// The selection's mapped ends, when there is a usable selection.
bool SelectedEnds(IHostDocObject& host, IHostDataObject& data, HostTickPosition& a, HostTickPosition& b) {
    // a and b are written on success alone, so the caller's origin values stand when there is no
    // selection.
    ComPtr<IHostSelection> selection;
    if (host.GetSelection(0, selection.Put()) != S_OK || !selection)
        return false;
    WORD present = 0;
    selection->HasSelection(&present);
    HostTickPosition first{INT32_MAX, INT32_MAX};
    HostTickPosition last{INT32_MAX, INT32_MAX};
    if (present == 0 || selection->GetEnds(&first, &last) != S_OK)
        return false;
    data.MapPosition(first, &a);
    data.MapPosition(last, &b);
    return true;
}

// An end the data does not accept is replaced by the position of the total tick count, that is the
// end of the data; if that fails too, the origin is returned.
HostTickPosition ReportedEnd(IHostDataObject& data, IDocumentDataEx& positions, HostTickPosition b) {
    HostTickPosition end = kOrigin;
    if (Accepts(positions, b)) {
        data.ReportPosition(b, &end);
        return end;
    }
    std::int64_t count = 0;
    data.GetTickCount(0, &count);
    if (count > 0) {
        positions.PositionOfTickCount(count, &b);
        if (Accepts(positions, b))
            data.ReportPosition(b, &end);
    }
    return end;
}

} // namespace

// Takes the first step not below q: 3 gives 5, 50 gives 50 and 1500 gives 2000. Zero and negative
// values give 1.
double CompressionStep(double q) {
    for (double step : kLadder)
        if (q <= step)
            return step;
    return kBeyondLadder;
}

ComPtr<IRecordingView> GetRecordingView(IHostDocObject* host) {
    const auto document = QueryInterfacePtr<IHostDocumentEx>(host, IID_IHostDocumentEx);
    ComPtr<IUnknown> kept;
    if (document)
        document->GetObjectById(RecordingViewId::Id(), kept.Put());
    return QueryInterfacePtr<IRecordingView>(kept.Get(), IID_IRecordingView);
}

bool GetChannelViewRange(IHostDocObject* host, LONG channel, double& low, double& high) {
    DWORD flags = 0;
    if (host == nullptr || channel < 0 || host->GetChannelDisplayFlags(channel, &flags) != S_OK ||
        (flags & 0xFF) != kRangeFromView)
        return false;
    const ComPtr<IRecordingView> view = GetRecordingView(host);
    double a = 0.0, b = 0.0;
    // Written as a negation so that a value that is no number is refused along with an empty or
    // reversed range; low and high then keep what the caller had.
    if (!view || view->GetChannelRange(channel, &a, &b) != S_OK || !(b > a))
        return false;
    low = a;
    high = b;
    return true;
}

void GetPreviewRange(IHostDocObject* host, TickPosition& start, TickPosition& end, double& compression) {
    start = FromHost(kOrigin);
    end = FromHost(kOrigin);
    compression = 1.0;
    ComPtr<IHostDataObject> data;
    if (host == nullptr || FAILED(host->GetDataObject(0, data.Put())) || !data)
        return;
    const ComPtr<IRecordingView> view = GetRecordingView(host);

    HostTickPosition a = kOrigin;
    HostTickPosition b = kOrigin;
    const bool selected = SelectedEnds(*host, *data.Get(), a, b);
    if (!selected && view)
        view->GetShownRange(&a, &b);

    const auto positions = QueryInterfacePtr<IDocumentDataEx>(data.Get(), IID_IDocumentDataEx);
    if (!positions)
        return;
    HostTickPosition first = kOrigin;
    if (Accepts(*positions.Get(), a))
        data->ReportPosition(a, &first);
    const HostTickPosition last = ReportedEnd(*data.Get(), *positions.Get(), b);
    start = FromHost(first);
    end = FromHost(last);

    // A selection of 10000 ticks needs 10000 / 400 = 25 ticks per pixel and gets step 50. One
    // whose ends coincide has no length to fit, so the view's compression is used.
    if (selected && !(start == end)) {
        std::int64_t countA = 0;
        std::int64_t countB = 0;
        positions->TickCountOfPosition(a, &countA);
        positions->TickCountOfPosition(b, &countB);
        compression = CompressionStep(static_cast<double>(countB - countA) / kPreviewWidth);
    } else if (view) {
        view->GetCompression(&compression);
    }
}

} // namespace Tarvik
