#pragma once
// The host's message spaces that documents observe: each GUID gets its 16-bit
// number from the GUID-to-number service, and a message id is that number in
// the high word and the message's number in the low word.

#include "platform/win32/guid.h"

// The recording's notices, with their payload words.
inline constexpr GUID kRecordingNoticeSpace = MakeGuid("{3A7D80F0-59D6-11D3-80AE-005004AD3C53}");
inline constexpr WORD kSelectionChangedNotice = 0;
inline constexpr WORD kRefreshNotice = 4;     // the channels' calculations and titles are to be read again
inline constexpr WORD kRedrawNotice = 5;      // two words
inline constexpr WORD kGraphRedrawNotice = 7; // one word
inline constexpr WORD kDisplaySettingsNotice = 8;
inline constexpr WORD kDataRemovedNotice = 14;          // four words
inline constexpr WORD kAllDataRemovedNotice = 16;       // four words: the whole recording's data
inline constexpr WORD kChannelSettingsNotice = 20;      // {channel}
inline constexpr WORD kOtherChannelSettingsNotice = 22; // {channel}, taken as kChannelSettingsNotice
inline constexpr WORD kUnitsChangedNotice = 34;         // {0, 0, channel}
inline constexpr WORD kEventActivatedNotice = 44;       // EventActivatedData (HostNotices.h)
inline constexpr WORD kChannelsChangedNotice = 51;      // ChannelsChangedData (HostNotices.h)
// From a document to the host: {the two words of a channel's reference}, whose data changed.
inline constexpr WORD kChannelDataChangedNotice = 52;

// Notices about the recording's computed data.
inline constexpr GUID kRecalculationNoticeSpace = MakeGuid("{4EC14960-9464-11D2-B7E7-008048C36FE8}");
inline constexpr WORD kHostStateNotice = 15;    // {word}: views bring their controls' states up to date
inline constexpr WORD kRecalculatedNotice = 16; // {word}: the recording's data were computed again

// A marked position.
inline constexpr GUID kMarkedPositionSpace = MakeGuid("{DE2564A4-2260-4449-B4C6-B13BC0EAA648}");
inline constexpr WORD kPositionMarkedNotice = 12; // {two words}
inline constexpr WORD kMarkClearedNotice = 13;

// Requests to the active document's host.
inline constexpr GUID kSamplingRequestSpace = MakeGuid("{87D10240-0F0D-11D3-B871-008048C36FE8}");
inline constexpr WORD kStartSamplingRequest = 47;
inline constexpr WORD kStopSamplingRequest = 49;
