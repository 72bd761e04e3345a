#pragma once
// Pictures of themed parts in one visual style: faces and edges by state,
// check marks, radio dots, balloons with their stem and a close cross.

#include <string_view>

#include "platform/gdi/handles.h"
#include "platform/win32/types.h"

namespace theme {

// themeClass is the upper-case class name the theme was opened with.
void PaintPart(HDC dc, std::u16string_view themeClass, int part, int state, const RECT& rect);

} // namespace theme
