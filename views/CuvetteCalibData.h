#pragma once
// The cuvette calibration's well table as the table framework reads it. Row 0 holds the column
// titles, row r (1 to K) well r, row K + 1 is empty for a new well; column 0 the row number, column 1
// the well's known volume (CuvetteWellVolumes, in the volume unit of CuvetteVolumeUnit), column c (2 to
// M + 1) the well's reading c - 1 (cell (c - 2, r - 1) of the reading table, CuvetteTable, in the
// conductance unit), column M + 2 empty for a further reading. It keeps no values: the cuvette model
// (5) holds them, in base units.

#include "core/CComObjectRoot.h"
#include "core/String.h"
#include "core/Unit.h"
#include "tableview/TableInterfaces.h"
#include "workflow/Model.h"

namespace Tarvik {

class TarvikDocument;

class CuvetteCalibData : public Ovo::SimpleUnknownImp1<ITableDataManager, IID_ITableDataManager>,
                         public ITableStoredRowInfo,
                         public IListGenerator {
public:
    // Cell flags of the table framework: the row-number column, the title row, a known volume
    // (typed on a click), a reading (typed on a double click).
    static constexpr DWORD kNumberCell = 0x20;
    static constexpr DWORD kTitleCell = 0x11;
    static constexpr DWORD kVolumeCell = 0x403;
    static constexpr DWORD kReadingCell = 0x405;

    CuvetteCalibData(TarvikDocument& document, const Ovo::Unit& conductanceUnit);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return InternalRelease(); }

    // ITableDataManager; E_FAIL and an empty text outside the table.
    HRESULT GetCellText(DWORD tableId, DWORD row, DWORD column, IAutoOvoString** text) override;
    HRESULT GetCellFlags(DWORD tableId, DWORD row, DWORD column, DWORD* flags) override;
    HRESULT GetColumnCount(DWORD tableId, DWORD* count) override;
    HRESULT GetSourceName(DWORD tableId, IAutoOvoString** name) override;
    HRESULT GetTitle(DWORD tableId, IAutoOvoString** title) override;
    // ITableStoredRowInfo.
    HRESULT GetRowCount(DWORD tableId, DWORD* count) override;
    // IListGenerator: the row menu, "Insert Row" and "Delete Row..."; the empty entry row only inserts,
    // row 0 and the cells' columns have none.
    HRESULT GetItemCount(DWORD tableId, DWORD row, DWORD column, DWORD* count) override;
    HRESULT GetItemText(DWORD tableId, DWORD row, DWORD column, DWORD index, IAutoOvoString** text) override;

    Ovo::String CellText(DWORD row, DWORD column) const;
    DWORD RowCount() const;
    DWORD ColumnCount() const;
    void SetConductanceUnit(const Ovo::Unit& unit) { mConductanceUnit = unit; }
    const Ovo::Unit& ConductanceUnit() const { return mConductanceUnit; }
    // An empty well at index (0 to K) of the volumes and the reading table; the model notifies.
    void InsertWell(std::int32_t index);
    // Removes well index (0 <= index < K + 2): its volume, when it has one, and its readings.
    void RemoveWell(std::int32_t index);

private:
    ~CuvetteCalibData() override = default;

    TarvikDocument& mDocument; // not held: it outlives the views
    ModelPtr mModel;
    Ovo::Unit mConductanceUnit;
};

} // namespace Tarvik
