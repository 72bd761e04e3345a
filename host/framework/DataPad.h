#pragma once
// The host's Data Pad: a sheet of 0x100000 rows by 16384 columns of texts, kept
// sparse. It notes every write, so tests see what the module added, and tells
// whoever shows it.

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "host/com/ComObject.h"
#include "platform/vantrel/TableHost.h"

namespace Vantrel {

class DataPad : public ComObject<IDataPad> {
public:
    void* find(REFIID iid) override { return iid == IID_IDataPad ? static_cast<IDataPad*>(this) : nullptr; }

    HRESULT GetCellText(DWORD sheet, DWORD reserved, LONG row, LONG column, IAutoOvoString** text) override;
    HRESULT SetCellText(DWORD sheet, DWORD reserved, LONG row, LONG column, IAutoOvoString* text,
                        WORD flag) override;

    void Set(LONG row, LONG column, std::u16string text);
    std::u16string Cell(LONG row, LONG column) const;
    // Rows 0 to the last written, each row's cells to its last non-empty one, tab-separated.
    std::u16string Dump() const;
    int Writes() const { return mWrites; }
    int Reads() const { return mReads; }
    // The rows and columns up to the last text (0 x 0 when empty).
    SIZE Extent() const;
    void Clear();
    // Called after every change (a window showing the pad); empty for none.
    void SetChanged(std::function<void()> changed) { mChanged = std::move(changed); }

private:
    static bool Inside(LONG row, LONG column) {
        return row >= 0 && row < kDataPadRows && column >= 0 && column < kDataPadColumns;
    }

    std::map<std::pair<LONG, LONG>, std::u16string> mCells;
    std::function<void()> mChanged;
    int mWrites = 0;
    int mReads = 0;
};

} // namespace Vantrel
