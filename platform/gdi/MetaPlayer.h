#pragma once
// Plays a metafile's records back: every call made on the metafile context is
// made again on a target context, the frame's pixels mapped onto a rectangle
// of the target. The target starts from a context's defaults, as the metafile
// context did, and gets its own state back afterwards; its clip at the start
// bounds the picture's.

#include <functional>

#include "platform/gdi/Metafile.h"
#include "platform/gdi/handles.h"

namespace gdi {

// rect: logical coordinates of dc. before, when given, sees each record with dc in the state the
// record finds it. False for an unknown context.
bool PlayRecords(HDC dc, const MetafileContents& contents, const RECT& rect,
                 const std::function<void(const MetaRecord&)>& before = {});

} // namespace gdi
