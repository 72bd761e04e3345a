#pragma once
// Pictures of a series list kept for later draws: the pixels that a list of series of one colour lit,
// as a monochrome mask, with the data's key for the list and where it was drawn (the plot rectangle
// and the value-to-pixel maps). A draw of the same list at the same place puts the kept picture on the
// graph at once instead of stroking every series again; a graph drawn again at another size keeps the
// picture of the last size too, so that going back to it is as quick. The owner of the data keeps the
// pictures, so that they outlive one graph and serve the next over the same data; the picture of a
// drawing cut short is kept too, so that whatever draws the graph again goes on with it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/handles.h"
#include "platform/win32/types.h"
#include "plot/GraphDrawer.h"

namespace ZOzuve1 {

class SeriesPictures {
public:
    // Where a picture was drawn and of what.
    struct Place {
        std::uint64_t key = 0; // the data's key for its series list
        COLORREF colour = 0;   // the one colour of its series
        RECT plot{0, 0, 0, 0};
        ScaleMap x, y;
        bool operator==(const Place& other) const {
            return key == other.key && colour == other.colour && plot.left == other.plot.left &&
                   plot.top == other.plot.top && plot.right == other.plot.right &&
                   plot.bottom == other.plot.bottom && x == other.x && y == other.y;
        }
    };
    // A mask as big as the plot rectangle, a pixel set where the series lit one: its memory DC draws in
    // the graph's coordinates.
    class Picture {
    public:
        Picture(HDC reference, const Place& place);
        ~Picture();
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;

        const Place& Where() const { return mPlace; }
        // Draw the series here in black, at the graph's coordinates.
        HDC Dc() const { return mDc; }
        // Paints the pixels set in the place's colour onto dc, whose other pixels stay as they are.
        void PutOn(HDC dc) const;

    private:
        Place mPlace;
        HBITMAP mMask;
        HDC mDc;
        HGDIOBJ mOldBitmap;
    };

    // The most places kept.
    static constexpr std::size_t kKept = 2;

    // The picture drawn at place; null when none is kept.
    const Picture* Find(const Place& place) const;
    // Keeps a picture drawn whole, in place of one of its place, of the oldest when kKept are kept, and
    // of those of other keys; an unfinished one of its place goes.
    void Keep(std::unique_ptr<Picture> picture);
    // Keeps the picture of a drawing cut before series next, in place of the last one kept so: a later
    // drawing of the list at its place, by whichever plotter, goes on with it.
    void KeepUnfinished(std::unique_ptr<Picture> picture, int next);
    // The unfinished picture of place, handed over with the series its drawing goes on with (next);
    // null (next 0) when none is kept.
    std::unique_ptr<Picture> TakeUnfinished(const Place& place, int& next);
    void Clear() {
        mPictures.clear();
        mUnfinished.reset();
    }
    std::size_t Count() const { return mPictures.size(); }

private:
    std::vector<std::unique_ptr<Picture>> mPictures; // the newest first
    std::unique_ptr<Picture> mUnfinished;
    int mUnfinishedNext = 0;
};

} // namespace ZOzuve1
