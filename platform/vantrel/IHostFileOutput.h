#pragma once
// The host's writer of the files a user names for what leaves the program (an exported table, say):
// answered by the host application object.

#include "platform/vantrel/IAutoOvoString.h"

inline constexpr IID IID_IHostFileOutput = MakeGuid("{6FA503E2-B627-409D-B7EA-3A6F275652F4}"); // our own id

struct IHostFileOutput : IUnknown {
    // Writes the size bytes at data to the file path names, all or none: a file there is replaced
    // only once the new one is whole on the disk, a link is followed, a device is written to. S_OK
    // when written. E_FAIL when it cannot be written, or may not be (the open recording, say): the
    // file is as it was and *failure (may be null) receives a new host string saying why, "cannot
    // write /data/loops.csv: No space left on device". E_POINTER without a path or with size bytes
    // but no data.
    virtual HRESULT WriteFile(LPCWSTR path, const BYTE* data, ULONGLONG size,
                              IAutoOvoString** failure) = 0; // slot 3

protected:
    ~IHostFileOutput() = default;
};
