/*
 * Hands out the one grid object set by SetChannelGrid for each valid record, giving the caller its
 * own reference.
 */
#include "host/drawing/RecordGridSource.h"

namespace Vantrel {

HRESULT RecordGridSource::SetChannelGrid(IUnknown* grid) {
    mGrid = ComPtr<IUnknown>(grid);
    return S_OK;
}

HRESULT RecordGridSource::GetRecordGrid(LONG record, IUnknown** grid) {
    if (!grid)
        return E_POINTER;
    *grid = nullptr;
    if (record < 0 || record >= mRecording.recordCount() || mChannel < 0 ||
        static_cast<std::size_t>(mChannel) >= mRecording.channelCount())
        return E_INVALIDARG;
    // S_FALSE means that record and channel are valid but no grid is set; bad numbers give
    // E_INVALIDARG instead.
    if (!mGrid)
        return S_FALSE;
    *grid = mGrid.Get();
    (*grid)->AddRef();
    return S_OK;
}

HRESULT RecordGridSource::UpdateGridMode(DWORD, DWORD* mode) {
    return mode ? S_OK : E_POINTER;
}

} // namespace Vantrel
