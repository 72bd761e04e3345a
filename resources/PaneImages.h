#pragma once
// The recording panes' button pictures, PNG resources ("PNG") of 16 x 16
// pixels with alpha, drawn here as character art:
//
//   102 scroll while sampling, 103 expand, 109 compress, 213 fit all (the
//   zoom control); 106 the recorded data, 107 start sampling, 108 pause
//   sampling (the preview row); 209 stack traces, 210 overlay traces, 211 the
//   source trace only (the trace row).

#include "platform/win32/types.h"

namespace Tarvik {

inline constexpr WORD kLiveFollowPng = 102;
inline constexpr WORD kExpandPng = 103;
inline constexpr WORD kRecordedViewPng = 106;
inline constexpr WORD kStartSamplingPng = 107;
inline constexpr WORD kPauseSamplingPng = 108;
inline constexpr WORD kCompressPng = 109;
inline constexpr WORD kStackTracesPng = 209;
inline constexpr WORD kOverlayTracesPng = 210;
inline constexpr WORD kSourceTracePng = 211;
inline constexpr WORD kFitAllPng = 213;

} // namespace Tarvik
