#include "plot/SeriesPictures.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace ZOzuve1 {
namespace {

// Where the source is 0 (a pixel the series lit, black in the mask) the pattern, else the
// destination: P xor (S and (D xor P)), with the mask's black taken as 0 and its white as all ones.
constexpr DWORD kPatternWhereSourceBlack = 0x00B8074A;

} // namespace

SeriesPictures::Picture::Picture(HDC reference, const Place& place)
    : mPlace(place),
      mMask(CreateBitmap(std::max<LONG>(1, place.plot.right - place.plot.left),
                         std::max<LONG>(1, place.plot.bottom - place.plot.top), 1, 1, nullptr)),
      mDc(CreateCompatibleDC(reference)), mOldBitmap(SelectObject(mDc, mMask)) {
    PatBlt(mDc, 0, 0, place.plot.right - place.plot.left, place.plot.bottom - place.plot.top, WHITENESS);
    SetViewportOrgEx(mDc, -place.plot.left, -place.plot.top, nullptr);
}

SeriesPictures::Picture::~Picture() {
    SelectObject(mDc, mOldBitmap);
    DeleteDC(mDc);
    DeleteObject(mMask);
}

void SeriesPictures::Picture::PutOn(HDC dc) const {
    // Read through the picture's own DC: a bitmap is selected into one DC at a time. Its viewport
    // origin puts the plot's corner at the mask's first pixel.
    const RECT& r = mPlace.plot;
    HBRUSH brush = CreateSolidBrush(mPlace.colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // A monochrome source's black becomes the destination's text colour, its white the background.
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBackground = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mDc, r.left, r.top,
           kPatternWhereSourceBlack);
    SetBkColor(dc, oldBackground);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

const SeriesPictures::Picture* SeriesPictures::Find(const Place& place) const {
    for (const auto& picture : mPictures)
        if (picture->Where() == place)
            return picture.get();
    return nullptr;
}

void SeriesPictures::Keep(std::unique_ptr<Picture> picture) {
    const Place place = picture->Where();
    // Pictures of another list are of series gone: only those of other places stay.
    std::erase_if(mPictures,
                  [&](const auto& kept) { return kept->Where().key != place.key || kept->Where() == place; });
    if (mUnfinished && (mUnfinished->Where().key != place.key || mUnfinished->Where() == place))
        mUnfinished.reset();
    mPictures.insert(mPictures.begin(), std::move(picture));
    if (mPictures.size() > kKept)
        mPictures.resize(kKept);
}

void SeriesPictures::KeepUnfinished(std::unique_ptr<Picture> picture, int next) {
    mUnfinished = std::move(picture);
    mUnfinishedNext = next;
}

std::unique_ptr<SeriesPictures::Picture> SeriesPictures::TakeUnfinished(const Place& place, int& next) {
    next = 0;
    if (!mUnfinished || !(mUnfinished->Where() == place))
        return nullptr;
    next = mUnfinishedNext;
    return std::move(mUnfinished);
}

} // namespace ZOzuve1
