/*
 * Holds the pixel bins through which the mouse finds data points, and the modified flags of plot
 * data. A draw calls BeginBinning, puts its points into cells and calls EndBinning; HitTest first
 * lets a kept marker picture fill its bins, then searches around the mouse. Bins lie in one
 * vector, and an open-addressed table maps a cell's key to its index there. Keys depend on the
 * grid width, so a new grid size clears the bins.
 */
#include "plot/PlotData.h"

#include <algorithm>
#include <utility>

#include "plot/MarkerPicture.h"

namespace ZOzuve1 {

// Passing false lowers only mModified; the redraw and hit-test marks stay up until they are
// cleared on their own.
bool PlotData::SetModified(bool modified) {
    mModified = modified;
    if (modified) {
        mRedrawPending = true;
        mHitTestStale = true;
    }
    return modified;
}

bool XYCPlotDataBase::HitTest(int, TrackInfo* info) {
    if (info == nullptr)
        return false;
    info->found = false;
    mHitTestStale = false;
    // FillBins calls back into this object's binning methods, so it has to finish before the
    // search.
    if (MarkerPicture* markers = KeptMarkers())
        markers->FillBins(*this);
    PlotBin bin;
    if (!FindNearestBin(info->mouseX, info->mouseY, kHitRadius, &bin))
        return false;
    info->x = bin.x;
    info->y = bin.y;
    info->index = bin.index;
    info->found = true;
    return true;
}

bool XYCPlotDataBase::BeginBinning(int width, int height, int* out) {
    if (width < 1 || height < 1 || mBinning)
        return false;
    if (width != mGridWidth || height != mGridHeight) {
        ClearBins();
        mGridWidth = width;
        mGridHeight = height;
    }
    if (out != nullptr)
        *out = 0;
    mBinning = true;
    // MarkerPicture compares this counter with its own note to see whether other points were
    // binned since its last fill.
    ++mBinnings;
    return true;
}

bool XYCPlotDataBase::FindNearestBin(int x, int y, int radius, PlotBin* out) {
    if (mBins.empty())
        return false;
    // In 64 bits: a query far off the grid must not overflow.
    const std::int64_t r = radius;
    const std::int64_t rowEnd = std::min<std::int64_t>(std::int64_t{y} + r, mGridHeight);
    const std::int64_t columnEnd = std::min<std::int64_t>(std::int64_t{x} + r, mGridWidth);
    std::int64_t best = INT_MAX;
    bool found = false;
    for (std::int64_t row = std::max<std::int64_t>(y - r, 0); row < rowEnd; ++row)
        for (std::int64_t column = std::max<std::int64_t>(x - r, 0); column < columnEnd; ++column) {
            const std::int64_t d2 = (column - x) * (column - x) + (row - y) * (row - y);
            // With radius 20, the offset (12, 16) gives 144 + 256 = 400 and is refused, while (12,
            // 15) gives 369 and counts.
            if (d2 >= r * r || d2 >= best)
                continue;
            // A nearer bin overwrites out, so the nearest one is left there; empty cells do not
            // shrink best.
            if (GetBin(static_cast<int>(column), static_cast<int>(row), out)) {
                best = d2;
                found = true;
            }
        }
    return found;
}

bool XYCPlotDataBase::InGrid(int column, int row) const {
    return column >= 0 && row >= 0 && column < mGridWidth && row < mGridHeight;
}

// Row-major: column 3 of row 2 has key 203 at width 100, but 163 at width 80.
std::uint32_t XYCPlotDataBase::Key(int column, int row) const {
    return static_cast<std::uint32_t>(mGridWidth) * static_cast<std::uint32_t>(row) +
           static_cast<std::uint32_t>(column);
}

bool XYCPlotDataBase::GetBin(int column, int row, PlotBin* out) {
    if (!InGrid(column, row))
        return false;
    const PlotBin* bin = FindBin(Key(column, row));
    if (bin == nullptr)
        return false;
    if (out != nullptr)
        *out = *bin;
    return true;
}

void XYCPlotDataBase::SetBin(int column, int row, double x, double y, std::uint32_t index, COLORREF colour,
                             std::uint32_t drawSerial) {
    SetBinRecord(column, row, PlotBin{-1, x, y, index, drawSerial, colour});
}

void XYCPlotDataBase::SetBinRecord(int column, int row, const PlotBin& bin) {
    PlotBin held;
    PutBin(column, row, bin, held);
}

void XYCPlotDataBase::AddBinRecord(int column, int row, const PlotBin& bin) {
    if (InGrid(column, row) && FindBin(Key(column, row)) == nullptr)
        AddBin(Key(column, row), bin);
}

bool XYCPlotDataBase::PutBin(int column, int row, const PlotBin& bin, PlotBin& held) {
    if (!InGrid(column, row))
        return false;
    const std::uint32_t key = Key(column, row);
    if (PlotBin* found = FindBin(key)) {
        // The cell keeps its slot and its place in mBins; only the record is swapped.
        held = std::exchange(*found, bin);
        return true;
    }
    AddBin(key, bin);
    return false;
}

// The table keeps its size, so the next draw need not grow it again. Old entries of mSlotBins may
// stay, as they are read only beside a key in use.
void XYCPlotDataBase::ClearBins() {
    std::fill(mSlotKeys.begin(), mSlotKeys.end(), kNoCell);
    mBins.clear();
}

// Probes onward from the key's hashed slot, wrapping at the end. The table's size must be a power
// of two for the mask, and a slot must be free or the search for an absent key would not end;
// AddBin keeps both true.
std::size_t XYCPlotDataBase::Slot(std::uint32_t key) const {
    const std::size_t mask = mSlotKeys.size() - 1;
    std::size_t slot = (std::size_t{key} * 0x9E3779B97F4A7C15u >> 20) & mask;
    while (mSlotKeys[slot] != key && mSlotKeys[slot] != kNoCell)
        slot = (slot + 1) & mask;
    return slot;
}

// The pointer leads into mBins and holds only until the next AddBin, whose push_back may move the
// bins.
PlotBin* XYCPlotDataBase::FindBin(std::uint32_t key) {
    if (mSlotKeys.empty())
        return nullptr;
    const std::size_t slot = Slot(key);
    return mSlotKeys[slot] == key ? &mBins[mSlotBins[slot]] : nullptr;
}

// The key must not be in the table yet, or its slot would turn to the new bin and leave the old
// one stranded in mBins.
void XYCPlotDataBase::AddBin(std::uint32_t key, const PlotBin& bin) {
    // At most half the slots taken; a larger table takes every bin again.
    if ((mBins.size() + 1) * 2 > mSlotKeys.size()) {
        // From 64 slots, the 33rd bin needs 66 and doubles the table to 128.
        const std::size_t size = std::max<std::size_t>(64, mSlotKeys.size() * 2);
        std::vector<std::uint32_t> keys = std::exchange(mSlotKeys, std::vector<std::uint32_t>(size, kNoCell));
        std::vector<std::uint32_t> bins = std::exchange(mSlotBins, std::vector<std::uint32_t>(size, 0));
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kNoCell) {
                // A key's slot depends on the table size, so each is placed anew; the bin indices
                // stay valid because mBins is untouched.
                const std::size_t slot = Slot(keys[i]);
                mSlotKeys[slot] = keys[i];
                mSlotBins[slot] = bins[i];
            }
    }
    const std::size_t slot = Slot(key);
    mSlotKeys[slot] = key;
    mSlotBins[slot] = static_cast<std::uint32_t>(mBins.size());
    mBins.push_back(bin);
}

} // namespace ZOzuve1
