// Message boxes are answered by the test and recorded with what they showed.

#include "ProbeWindows.h"

#include <memory>
#include <string>

#include "platform/user/Screen.h"
#include "platform/user/sysparams_api.h"
#include "platform/win32/utf.h"

using MessageBoxes = ProbeWindows;

TEST_F(MessageBoxes, AnswersComeFromTheTestAndEveryBoxIsRecorded) {
    auto& boxes = user::Desktop::Current().MessageBoxes();
    HWND owner = Top();
    boxes.Answer(IDNO);
    boxes.Script([&](const user::MessageBoxShown& box) {
        EXPECT_EQ(box.text, u"Second");
        SetWindowTextW(owner, u"changed while the box was up");
        return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxW(owner, u"First", u"Tarvik", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxExW(nullptr, u"Second", nullptr, MB_OKCANCEL | MB_TASKMODAL, 0x0409), IDCANCEL);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].owner, owner);
    EXPECT_EQ(boxes.Shown()[0].caption, u"Tarvik");
    EXPECT_EQ(boxes.Shown()[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes.Shown()[1].caption, u"Error");
    EXPECT_EQ(boxes.Shown()[1].language, 0x0409);
    EXPECT_EQ(GetWindowTextLengthW(owner), 28);
    const auto& effects = user::Desktop::Current().Effects().Entries();
    ASSERT_EQ(effects.back().kind, "MessageBox");
    EXPECT_EQ(effects.back().detail, u"Error: Second");
}

TEST_F(MessageBoxes, AnUnexpectedBoxOrAnImpossibleAnswerFailsTheTest) {
    auto& boxes = user::Desktop::Current().MessageBoxes();
    EXPECT_THROW(MessageBoxW(nullptr, u"?", u"?", MB_OK), user::UnexpectedMessageBox);
    boxes.Answer(IDYES);
    EXPECT_THROW(MessageBoxW(nullptr, u"?", u"?", MB_OKCANCEL), user::UnexpectedMessageBox);
    boxes.SetDefault(IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"?", u"?", MB_OK), IDOK);
    EXPECT_EQ(boxes.Shown().size(), 3u);
}

// A task-modal box without an owner disables every top-level window of the thread while it is up, and
// enables again only those it disabled, the focus back where it was; with an owner, or without the task-modal
// style, it disables nothing itself.
TEST_F(MessageBoxes, ATaskModalBoxWithoutAnOwnerDisablesTheThreadsWindowsWhileItIsUp) {
    struct Case {
        const char* name;
        bool owned;
        UINT style;
        bool disablesAll;
    };
    const Case cases[] = {
        {"task-modal, no owner", false, MB_OK | MB_TASKMODAL | MB_ICONERROR, true},
        {"task-modal, owned", true, MB_OK | MB_TASKMODAL, false},
        {"application-modal, no owner", false, MB_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND main = Top();
        HWND hidden = Top(WS_OVERLAPPED);
        HWND tool = Top(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, main);
        HWND held = Top();
        HWND closed = Top();
        HWND field = Child(main, 1, {10, 10, 100, 30});
        SetFocus(field);
        EnableWindow(held, FALSE); // the program's own choice: stays disabled after the box
        std::vector<bool> during;
        user::Desktop::Current().MessageBoxes().Script([&](const user::MessageBoxShown&) {
            for (HWND w : {main, hidden, tool, held})
                during.push_back(IsWindowEnabled(w) != FALSE);
            DestroyWindow(closed); // gone before the box ends: nothing to enable
            return IDOK;
        });
        EXPECT_EQ(MessageBoxW(c.owned ? main : nullptr, u"Warning", u"Tarvik", c.style), IDOK);
        const bool e = !c.disablesAll;
        EXPECT_EQ(during, (std::vector<bool>{e, e, e, false}));
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_TRUE(IsWindowEnabled(hidden));
        EXPECT_TRUE(IsWindowEnabled(tool));
        EXPECT_FALSE(IsWindowEnabled(held));
        EXPECT_FALSE(IsWindow(closed));
        EXPECT_EQ(GetFocus(), field); // the keyboard back where it was
        for (HWND w : {tool, main, hidden, held})
            DestroyWindow(w);
    }
}

namespace {

// A display nobody looks at: while a box waits for its answer, the box's outer width is noted and the
// box answered Yes.
class AnsweringScreen : public user::Screen {
public:
    int width = 0;
    std::uint64_t Now() override { return 0; }
    void Poll() override {}
    void Present() override {}
    void Wait(std::optional<std::uint64_t>) override {
        HWND box = GetActiveWindow();
        ASSERT_NE(box, nullptr);
        RECT r{};
        GetWindowRect(box, &r);
        width = r.right - r.left;
        PostMessageW(box, WM_COMMAND, IDYES, 0);
    }
    void SetClipboard(std::vector<user::ClipboardFormat>) override {}
    bool OwnsClipboard() override { return true; }
    std::optional<std::vector<std::uint8_t>> ClipboardBytes(const std::string&) override {
        return std::nullopt;
    }
};

} // namespace

// A box on a display is as wide as its title needs in a window manager's bold title font, beside the
// icon and buttons it draws there: a short text does not cut a longer title.
TEST_F(MessageBoxes, ABoxOnADisplayShowsItsWholeTitle) {
    auto owned = std::make_unique<AnsweringScreen>();
    AnsweringScreen& screen = *owned;
    user::Desktop::Current().Attach(std::move(owned));
    for (const std::u16string caption : {u"Confirm Save As", u"Export Tarvik Table View Data",
                                         u"A title much longer than the text the box holds below it"}) {
        SCOPED_TRACE(win32::Utf16ToUtf8(caption));
        EXPECT_EQ(MessageBoxW(nullptr, u"a.csv already exists.\nReplace it?", caption.c_str(),
                              MB_YESNO | MB_ICONWARNING),
                  IDYES);
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        metrics.lfCaptionFont.lfWeight = FW_BOLD;
        HDC dc = GetDC(nullptr);
        HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE title{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &title);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        // A window manager's title bar: its icon, three buttons (minimise, maximise, close) and the
        // gaps around them (openbox's take 86 pixels of 196), beside the title in a bold font of its
        // own, a fifth wider than the caption font (openbox's "Confirm Save As": 115 pixels).
        const int decorations = 5 * GetSystemMetrics(SM_CYCAPTION);
        EXPECT_GE(screen.width, title.cx * 6 / 5 + decorations);
    }
    // A title wider than the screen (a macro's, say) leaves the box on the screen.
    const std::u16string endless(500, u'W');
    EXPECT_EQ(MessageBoxW(nullptr, u"Go on?", endless.c_str(), MB_YESNO), IDYES);
    EXPECT_LE(screen.width, GetSystemMetrics(SM_CXSCREEN));
    user::Desktop::Current().Attach(nullptr);
}
