#pragma once
// The host's fixed command and message ids that views answer or send, and the unit-change message.
// A command id asks a view for its state (enabled, checked, text); a message id does the work.

#include "platform/win32/types.h"

inline constexpr DWORD kPrintCommandId = 0x80170000;
inline constexpr DWORD kThirdCommandId = 0x80170001;
inline constexpr DWORD kCopyCommandId = 0x80170004;
inline constexpr DWORD kSelectAllCommandId = 0x80170008;
// The host's own start/stop sampling command, whose item gives the sampling button's pictures.
inline constexpr DWORD kHostSamplingCommandId = 0x80150246;

inline constexpr DWORD kCopyMessageId = 0x80010008;
inline constexpr DWORD kPrintMessageId = 0x8001000B;
inline constexpr DWORD kPreviewMessageId = 0x8001000C;
inline constexpr DWORD kViewDefaultMessageId = 0x8001000D;
inline constexpr DWORD kSelectAllMessageId = 0x8001000E;
inline constexpr DWORD kPreferredSizeQueryId = 0x80080002; // three words

// A channel's unit changed: the payload is the module's unit-change record.
inline constexpr DWORD kUnitChangeMessage = 0x800C0083;
