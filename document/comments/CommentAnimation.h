#pragma once
// CommentAnimation: a comment's attention animation, ten frames of a rectangle
// or an ellipse moving from one rectangle to another (the window's client
// coordinates), drawn inverted and wiped again. The first frame comes 50 ms
// after the start, each shows for a tenth of the duration. Played whole
// (blocking the thread) it draws on the window's frame; played by the host
// frame by frame it draws inside the window only, whose painting the host
// holds back between frames, while other windows may paint at any time.

#include "core/CComObjectRoot.h"
#include "platform/gdi/handles.h"
#include "platform/vantrel/IStrevComment.h"
#include "platform/win32/com_ptr.h"

namespace StrevClient {

class CommentAnimation : public ICommentAnimation, public Ovo::CComObjectRoot {
public:
    enum class Shape { Rectangle, Ellipse };
    enum class Target { Frame, Window };
    static constexpr int kFrames = 10;
    static constexpr DWORD kDelay = 50; // before the first frame

    // The animation with one reference; null when the window does not show.
    static ComPtr<CommentAnimation> Make(HWND window, Target target, Shape shape, const RECT& from,
                                         const RECT& to, DWORD milliseconds);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return InternalRelease(); }
    HRESULT Step(DWORD* wait) override;
    HRESULT Stop() override;

    // Plays the frames through, sleeping between them.
    void Play();

private:
    CommentAnimation(HWND window, Target target, Shape shape, const RECT& from, const RECT& to,
                     DWORD milliseconds);
    ~CommentAnimation() override;

    // Frame i in the target's window coordinates.
    RECT Frame(int i) const;
    // Finds the target and keeps what the first frame covers; false when it does not show.
    bool Begin();
    bool Shows() const;
    // Draws frame i, or wipes it again.
    void Draw(int i);
    void Wipe(int i);
    void Finish();

    const HWND mWindow;
    const Target mTarget;
    const Shape mShape;
    const RECT mFrom;
    const RECT mTo;
    const DWORD mStep;
    HWND mDrawn = nullptr; // the window drawn on
    POINT mOrigin{};       // the window's client corner in mDrawn's window coordinates
    int mNext = -1;        // the frame to draw next; -1 before the delay
    bool mShown = false;   // frame mNext - 1 is on the window
    bool mOver = false;
    HDC mSaved = nullptr; // under the first frame, for wiping an ellipse
    HBITMAP mBackground = nullptr;
    HGDIOBJ mOldBitmap = nullptr;
};

} // namespace StrevClient
