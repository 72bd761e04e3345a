#pragma once
// The stretch of the recording a data preview shows and its horizontal
// compression (ticks per pixel). With a usable selection in the host the
// preview shows the selection, at the smallest step of the ladder 1, 2, 5, 10,
// 20, 50, 100, 200, 500, 1000 at which it fits into 400 pixels (2000 beyond);
// without one it shows what the host's view of the recording shows, at that
// view's compression.

#include "analysis/TickPosition.h"
#include "platform/vantrel/HostDocObject.h"
#include "platform/win32/com_ptr.h"

namespace Tarvik {

// Sets all three outputs on every path. Without a host object, a data object
// or its data interface: (0, 0), (0, 0) and 1.0.
void GetPreviewRange(IHostDocObject* host, TickPosition& start, TickPosition& end, double& compression);

// The ladder's step for q ticks per pixel.
double CompressionStep(double q);

// The host's view of the recording (the object the host document keeps for it); null when there is
// none.
ComPtr<IRecordingView> GetRecordingView(IHostDocObject* host);

// The range the document shows a channel in when its display flags ask for the view's range
// (kRangeFromView): the values at the bottom and the top of the channel's strip in the host's view.
// False when the channel takes the range of its data, or the view gives none.
bool GetChannelViewRange(IHostDocObject* host, LONG channel, double& low, double& high);

} // namespace Tarvik
