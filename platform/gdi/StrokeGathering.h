#pragma once
// One-pixel solid strokes copied in one colour, lit in a surface's stroke mask (see Surface) instead of
// painted: a pixel is a bit, set however often strokes cross it, so the picture is the same in any
// order. Many polylines at once are shared out among worker threads, each lighting a copy of the mask
// that is OR-ed in after.

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Raster.h"
#include "platform/win32/types.h"
#include "platform/win32/workers.h"

namespace gdi {

// The smallest and largest coordinates of points (left > right when there are none).
struct PointsBox {
    std::int64_t left, top, right, bottom;
};
PointsBox BoxOf(const POINT* points, std::size_t count);

// Lights the polylines' pixels in g: polyline i has counts[i] points, following the points of the ones
// before; offset turns them into device pixels. Pixels outside g's box are left out. bounds: the
// points' box, where the caller has it.
void GatherPolylines(const Raster::Gathering& g, POINT offset, const POINT* points, const DWORD* counts,
                     std::size_t polylines, const PointsBox* bounds = nullptr);

// The workers that share out many polylines: the process's; a test puts others (or none) in their place.
win32::SharedWorkers& StrokeWorkers();

} // namespace gdi
