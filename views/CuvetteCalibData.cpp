/*
 * Answers the table framework's questions about the calibration wells from the cuvette model, read
 * at each call. The interface methods check the range or the out pointer, then lean on RowCount,
 * ColumnCount and CellText, which map the view's rows and columns onto volumes and readings and
 * scale them to the units shown. InsertWell and RemoveWell go the other way: they change copies of
 * the stored values, write both back and commit once.
 */
#include "views/CuvetteCalibData.h"

#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "core/OFormatStringStream.h"
#include "core/ScaledValue.h"
#include "document/TarvikDocument.h"
#include "module/ModuleInstance.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

constexpr UINT kReadingTitle = 260; // "Conductance %1 (%2)"
constexpr UINT kVolumeTitle = 261;  // "Known vol. (%1)"
constexpr UINT kSourceName = 174;
constexpr UINT kTableTitle = 141;
constexpr UINT kInsertRow = 22921;
constexpr UINT kDeleteRow = 22922;

HRESULT Hand(const Ovo::String& text, IAutoOvoString** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = text.GetInterface();
    return S_OK;
}

// A base-unit value in the prefix of unit; empty for NaN.
Ovo::String Shown(double value, const Ovo::Unit& unit) {
    if (IsNaN(value))
        return Ovo::String();
    return FormatDoubleForDisplay(RescaleToPrefix(unit, ScaledValue{value, 1.0, 1.0}).value);
}

} // namespace

CuvetteCalibData::CuvetteCalibData(TarvikDocument& document, const Ovo::Unit& conductanceUnit)
    : mDocument(document), mModel(document.GetModel(kCuvetteModel)), mConductanceUnit(conductanceUnit) {}

HRESULT CuvetteCalibData::QueryInterface(REFIID iid, void** out) {
    return Ovo::QueryInterfaceMap({{IID_ITableDataManager, static_cast<ITableDataManager*>(this)},
                                   {IID_ITableStoredRowInfo, static_cast<ITableStoredRowInfo*>(this)},
                                   {IID_IListGenerator, static_cast<IListGenerator*>(this)}},
                                  iid, out);
}

DWORD CuvetteCalibData::RowCount() const {
    // The two extra rows are the titles and the entry row: three volumes give 5 rows, 0 to 4, and
    // no volumes still give 2.
    return static_cast<DWORD>(GetModelParam<ModelParam::CuvetteWellVolumes>(mModel).size()) + 2;
}

DWORD CuvetteCalibData::ColumnCount() const {
    // The reading table holds wells as columns, so its rows are the readings per well: with 2 of
    // them the view has 5 columns, for number, volume, two readings and the blank one.
    return GetModelParam<ModelParam::CuvetteTable>(mModel).rows + 3;
}

Ovo::String CuvetteCalibData::CellText(DWORD row, DWORD column) const {
    const Ovo::Unit volumeUnit = GetModelParam<ModelParam::CuvetteVolumeUnit>(mModel);
    if (row == 0) {
        if (column == 0)
            return Ovo::String();
        Ovo::OFormatStringStream text(LoadModuleString(column == 1 ? kVolumeTitle : kReadingTitle));
        if (column == 1) {
            text << Ovo::String(volumeUnit.Text());
        } else {
            text << column - 1;
            // Closes %1, so that the unit text that follows goes into %2.
            text.EndArgument();
            text << Ovo::String(mConductanceUnit.Text());
        }
        return text.str();
    }
    if (column == 0) {
        return Ovo::String(std::to_wstring(row));
    }
    if (column == 1) {
        const std::vector<double> volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(mModel);
        return row - 1 < volumes.size() ? Shown(volumes[row - 1], volumeUnit) : Ovo::String();
    }
    // A row of the view is a column of this table: the first reading of the second well, at row 2,
    // column 2, is cell (1, 0). The entry row and the last column ask one past the volumes or the
    // readings, and a NaN from there shows as empty text.
    const CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(mModel);
    return Shown(table.GetCell(static_cast<std::int32_t>(row) - 1, static_cast<std::int32_t>(column) - 2),
                 mConductanceUnit);
}

HRESULT CuvetteCalibData::GetCellText(DWORD, DWORD row, DWORD column, IAutoOvoString** text) {
    if (row >= RowCount() || column >= ColumnCount()) {
        // The empty text is handed out although the call fails, and a null out pointer ends in
        // E_FAIL here too.
        Hand(Ovo::String(), text);
        return E_FAIL;
    }
    return Hand(CellText(row, column), text);
}

// Column 0 is tested before row 0, so the corner cell counts as a number cell and not as a title.
HRESULT CuvetteCalibData::GetCellFlags(DWORD, DWORD row, DWORD column, DWORD* flags) {
    if (flags == nullptr)
        return E_POINTER;
    if (row >= RowCount() || column >= ColumnCount()) {
        *flags = 1;
        return E_FAIL;
    }
    *flags = column == 0 ? kNumberCell : row == 0 ? kTitleCell : column == 1 ? kVolumeCell : kReadingCell;
    return S_OK;
}

HRESULT CuvetteCalibData::GetColumnCount(DWORD, DWORD* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = ColumnCount();
    return S_OK;
}

HRESULT CuvetteCalibData::GetSourceName(DWORD, IAutoOvoString** name) {
    return Hand(LoadModuleString(kSourceName), name);
}

HRESULT CuvetteCalibData::GetTitle(DWORD, IAutoOvoString** title) {
    return Hand(LoadModuleString(kTableTitle), title);
}

HRESULT CuvetteCalibData::GetRowCount(DWORD, DWORD* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = RowCount();
    return S_OK;
}

HRESULT CuvetteCalibData::GetItemCount(DWORD, DWORD row, DWORD column, DWORD* count) {
    if (count == nullptr)
        return E_POINTER;
    if (row == 0 || column != 0)
        *count = 0;
    else
        *count = row == RowCount() - 1 ? 1 : 2;
    return S_OK;
}

HRESULT CuvetteCalibData::GetItemText(DWORD, DWORD, DWORD, DWORD index, IAutoOvoString** text) {
    // Index 0 is the insert item, so the single item of the entry row inserts. The row is not
    // looked at here: GetItemCount tells how far index runs.
    static const Ovo::String insert = LoadModuleString(kInsertRow), remove = LoadModuleString(kDeleteRow);
    if (index > 1) {
        Hand(Ovo::String(), text);
        return E_FAIL;
    }
    return Hand(index == 0 ? insert : remove, text);
}

void CuvetteCalibData::InsertWell(std::int32_t index) {
    std::vector<double> volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(mModel);
    if (index < 0 || index > static_cast<std::int32_t>(volumes.size()))
        return;
    // An index equal to the number of volumes appends. Volumes and reading columns share one
    // index, so both are shifted before the commit.
    volumes.insert(volumes.begin() + index, EmptyValue());
    CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(mModel);
    table.InsertColumn(index);
    SetModelParam<ModelParam::CuvetteWellVolumes>(mModel, volumes);
    SetModelParam<ModelParam::CuvetteTable>(mModel, table);
    mModel->CommitChange();
}

void CuvetteCalibData::RemoveWell(std::int32_t index) {
    std::vector<double> volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(mModel);
    if (index < 0 || index >= static_cast<std::int32_t>(volumes.size()) + 2)
        return;
    // Index K or K + 1 has no volume to erase, but the reading table is still asked to drop that
    // column.
    if (index < static_cast<std::int32_t>(volumes.size()))
        volumes.erase(volumes.begin() + index);
    CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(mModel);
    table.RemoveColumn(index);
    SetModelParam<ModelParam::CuvetteWellVolumes>(mModel, volumes);
    SetModelParam<ModelParam::CuvetteTable>(mModel, table);
    mModel->CommitChange();
}

} // namespace Tarvik
