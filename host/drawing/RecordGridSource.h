#pragma once
// The grid of a channel record by record, as a record source hands it to a grid drawer whose lane
// asks for each record's own grid. In this host every record of a channel is shown in the one
// scaling of its lane, so a record's grid is the lane's grid, for each record the recording has.

#include "host/com/ComObject.h"
#include "host/recording/Recording.h"
#include "platform/vantrel/IRecordSource.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {

class RecordGridSource : public ComObject<IRecordGridSource> {
public:
    // recording must outlive the source.
    RecordGridSource(const Recording& recording, LONG channel) : mRecording(recording), mChannel(channel) {}

    LONG Channel() const { return mChannel; }
    HRESULT SetChannelGrid(IUnknown* grid) override;
    HRESULT GetRecordGrid(LONG record, IUnknown** grid) override;
    // The drawer's mode stays as it asked.
    HRESULT UpdateGridMode(DWORD id, DWORD* mode) override;

private:
    void* find(REFIID iid) override {
        return iid == IID_IRecordGridSource ? static_cast<IRecordGridSource*>(this) : nullptr;
    }

    const Recording& mRecording;
    LONG mChannel;
    ComPtr<IUnknown> mGrid;
};

} // namespace Vantrel
