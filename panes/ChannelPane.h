#pragma once
// StrevDraw::ChannelPane: the lane of a data pane that shows one channel. The
// layered drawers of ChildPaneBase, plus a scale strip of the host's graph
// service beside the lane (left, and optionally right) through which the user
// drags the channel's value axis. The strip owns the value range; the lane
// hands its transform to every drawer when it changes, so that the drawers turn
// values into rows (row = (offset + value) * factor from the lane's top).

#include <string>

#include "panes/ChildPaneBase.h"
#include "platform/vantrel/GraphService.h"
#include "platform/win32/com_ptr.h"

namespace StrevDraw {

class DataPane;

// Strip flags.
inline constexpr DWORD kLeftStrip = 0x80000000u;
inline constexpr DWORD kRightStrip = 0x40000000u;
inline constexpr DWORD kLeftStripFixed = 0x10000000u;
// Style flags: strips reach 2 pixels beyond the lane at top and bottom.
inline constexpr DWORD kStripsOverhang = 0x4000u;
// Lane state version written.
inline constexpr DWORD kChannelLaneStateVersion = 3;
// The width of a lane's axis-label column (a strip's tick labels and turned title).
inline constexpr LONG kAxisLabelWidth = 58;

class ChannelPaneInit {};

class ChannelPane : public ChildPaneBase, public ChannelPaneInit {
public:
    ChannelPane(DataPane& owner, LONG lane, DWORD stripFlags = kLeftStrip, DWORD styleFlags = 0);
    ~ChannelPane() override;

    // IDragScaleObserver: value is the strip's id, whose low two bits are its side (1 left, 2 right).
    HRESULT OnBeginDrag(DWORD value, DWORD reserved) override;
    HRESULT OnEndDrag(DWORD value, DWORD reserved) override;
    HRESULT OnScalingChanged(DWORD value, DWORD b, DWORD c) override;
    HRESULT OnAutoScale(DWORD value) override;
    // The range of the lane's data over the visible columns; 1 when nothing was found, a failure of
    // the pane's visible range unchanged. unscaled receives whether the values need no scaling.
    HRESULT GetDataRange(LONG side, double& low, double& high, bool* unscaled);

    void SetLayout(DWORD tag, POINT origin, const RECT& rect, int leftWidth, int rightWidth,
                   int gap) override;
    HRESULT InvalidateDrawers(DWORD what) override;
    // Version 3 is written (the word alone); versions 0 to 3 are read, the ranges of a version 2
    // record read and dropped; a later version throws XOvo 0xA0048205 and changes nothing.
    void LoadLaneState(Ovo::BinIStream& stream) override;
    void SaveLaneState(Ovo::BinOStream& stream) override;
    // The strip of a side with one reference, or null.
    ComPtr<IScaleStrip> GetLeftStrip() const { return mLeftStrip; }
    ComPtr<IScaleStrip> GetRightStrip() const { return mRightStrip; }
    HRESULT GetLeftStrip(LONG a, IScaleStrip** strip) override;
    HRESULT GetRightStrip(LONG a, IScaleStrip** strip) override;

    // Makes the strips as children of owner (the data pane's parent window).
    void AttachScales(HWND owner, DWORD value);
    void DetachScales();
    // The lane's text: its channel's name and unit from the record source's data interface.
    std::u16string GetChannelText() const;
    // Reads the channel's texts and range from records first .. last and shows them on the strip.
    void UpdateChannelInfo(LONG firstRecord, LONG lastRecord);
    // Whether the last UpdateChannelInfo found the channel in a record.
    bool FoundChannelInfo() const { return mFoundLeft; }
    // A title shown on the strip instead of the channel's text (empty: the channel's).
    void SetTitle(const std::u16string& title);
    const std::u16string& Title() const { return mTitle; }
    // A range on a side: E_FAIL (SetScaleRange) or false (ApplyScaleRange) for an empty one.
    HRESULT SetScaleRange(LONG side, double low, double high);
    bool ApplyScaleRange(LONG side, double low, double high, bool askWindow, bool force);
    // The visible range of a side; false without a strip.
    bool GetScaleRange(LONG side, double& low, double& high) const;
    // The prefix code and factor of a side's unit (codes 0, 1 and 8: no factor).
    void SetUnitRecord(LONG side, double factor, DWORD prefixCode);
    DWORD UnitPrefix(LONG side) const { return mUnits[side == 2 ? 1 : 0].prefix; }
    double UnitFactor(LONG side) const { return mUnits[side == 2 ? 1 : 0].factor; }
    bool HasLeftAxis() const { return static_cast<bool>(mLeftStrip); }
    bool HasRightAxis() const { return static_cast<bool>(mRightStrip); }
    LONG LeftAxisWidth() const { return (mStripFlags & kLeftStrip) ? kAxisLabelWidth : 0; }
    LONG RightAxisWidth() const { return (mStripFlags & kRightStrip) ? kAxisLabelWidth : 0; }
    // Bit 0 of the state word: the left axis still waits for its first scale.
    DWORD StateWord() const { return mState; }
    void SetStateWord(DWORD state) { mState = state; }
    DWORD LaneOption() const { return mLaneOption; }
    void SetLaneOption(DWORD option) { mLaneOption = option; }
    ChannelPair BindingWords() const { return mBinding; }
    void Bind(ChannelPair binding) { mBinding = binding; }
    // The read-out position (kNoReadout in DataPane.h: none).
    void SetReadout(LONGLONG position) { mReadout = position; }
    LONGLONG Readout() const { return mReadout; }
    // Over a picture made for output the strips, windows beside the lane on the screen, are drawn
    // in; with live read-outs the lane's value at its read-out position shows in its top right.
    void DrawLabel(HDC dc, LONG dataWidth, bool live) override;
    // The text of the lane's read-out: its value at the read-out position (the right edge's
    // column) and the unit; empty without a read-out or a value there.
    std::u16string ReadoutText() const;
    // Puts every drawer of the lane at the strip's current scaling.
    void RescaleDrawers();
    // The channel the lane shows: its trace drawer's, else the pane's association.
    ChannelPair ShownChannel() const;

private:
    static LONG SideOf(DWORD value) { return static_cast<LONG>(value & 3); }
    IScaleStrip* Strip(LONG side) const { return side == 2 ? mRightStrip.Get() : mLeftStrip.Get(); }
    void PlaceStrips();
    void ShowTitle();
    // A range converted for a side's strip (its unit's factor); false for an empty one.
    bool ForStrip(LONG side, double& low, double& high) const;

    DataPane& mPane;
    HWND mScaleOwner = nullptr;
    DWORD mScaleValue = 0;
    DWORD mStripFlags;
    DWORD mStyleFlags;
    DWORD mSourceWord = 0;
    ChannelPair mBinding{};
    DWORD mState = 1;
    DWORD mLaneOption = 0;
    struct UnitRecord {
        double factor = 1.0;
        DWORD prefix = 0;
    };
    UnitRecord mUnits[2];
    ComPtr<IScaleStrip> mLeftStrip;
    ComPtr<IScaleStrip> mRightStrip;
    ComPtr<IScaleStripTicks> mAxisLabels;
    std::u16string mTitle;
    std::u16string mChannelText;
    std::u16string mUnit;
    LONGLONG mReadout = 0x7FFFFFFE;
    int mLeftWidth = 0, mRightWidth = 0, mGap = 0;
};

} // namespace StrevDraw
