/*
 * Keeps texts in a map ordered by row, then column. SetCellText checks the range and counts the
 * write before passing it to Set, which does neither. An empty text erases its cell, so Extent and
 * Dump meet just cells with content.
 */
#include "host/framework/DataPad.h"

#include <algorithm>

#include "host/framework/Text.h"

namespace Vantrel {

HRESULT DataPad::GetCellText(DWORD, DWORD, LONG row, LONG column, IAutoOvoString** text) {
    if (text == nullptr)
        return E_POINTER;
    *text = nullptr;
    if (!Inside(row, column))
        return E_INVALIDARG;
    ++mReads;
    *text = MakeString(Cell(row, column));
    return S_OK;
}

HRESULT DataPad::SetCellText(DWORD, DWORD, LONG row, LONG column, IAutoOvoString* text, WORD) {
    if (!Inside(row, column))
        return E_INVALIDARG;
    ++mWrites;
    Set(row, column, ReadString(text));
    return S_OK;
}

void DataPad::Set(LONG row, LONG column, std::u16string text) {
    if (text.empty())
        mCells.erase({row, column});
    else
        mCells[{row, column}] = std::move(text);
    if (mChanged)
        mChanged();
}

SIZE DataPad::Extent() const {
    SIZE extent{0, 0};
    for (const auto& [at, text] : mCells) {
        // Indexes become counts: a lone text at row 4, column 2 gives cy 5 and cx 3.
        extent.cy = std::max(extent.cy, at.first + 1);
        extent.cx = std::max(extent.cx, at.second + 1);
    }
    return extent;
}

void DataPad::Clear() {
    mCells.clear();
    if (mChanged)
        mChanged();
}

std::u16string DataPad::Cell(LONG row, LONG column) const {
    auto it = mCells.find({row, column});
    return it == mCells.end() ? std::u16string() : it->second;
}

std::u16string DataPad::Dump() const {
    std::u16string out;
    // The last key holds the highest row. With "a" at (0,1) and "b" at (2,0), the output is a tab
    // and "a", an empty line, then "b".
    const LONG last = mCells.empty() ? -1 : mCells.rbegin()->first.first;
    for (LONG r = 0; r <= last; ++r) {
        LONG end = 0;
        for (auto it = mCells.lower_bound({r, 0}); it != mCells.end() && it->first.first == r; ++it)
            end = it->first.second + 1;
        for (LONG c = 0; c < end; ++c)
            out += (c > 0 ? u"\t" : u"") + Cell(r, c);
        out += u"\n";
    }
    return out;
}

} // namespace Vantrel
