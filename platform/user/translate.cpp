/*
 * Turns key-down messages into character messages for a US keyboard. TranslateMessage takes the
 * key from the message and the Shift, Control and Caps Lock states from GetKeyState, picks a
 * character by key group, and puts WM_CHAR or WM_SYSCHAR into the current desktop's queue for the
 * same window.
 */
#include <optional>

#include "platform/user/Desktop.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"

namespace {

// GetKeyState sets the high bit of a signed 16-bit value while the key is down, which makes it
// negative.
bool Down(int key) {
    return GetKeyState(key) < 0;
}

// The OEM keys of the US layout: plain and shifted characters.
struct OemKey {
    int key;
    char16_t plain;
    char16_t shifted;
};
constexpr OemKey kOemKeys[] = {
    {VK_OEM_1, u';', u':'},     {VK_OEM_PLUS, u'=', u'+'},   {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
    {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},
    {VK_OEM_6, u']', u'}'},     {VK_OEM_7, u'\'', u'"'},
};
// Indexed by the digit, starting at 0: Shift with 2 gives '@'.
constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

// With Control the letters map to 1 to 26, so Ctrl+C gives 3, whatever Shift and Caps Lock say.
// Otherwise Shift and Caps Lock cancel each other, and lower case is the key code plus 32: 'A' is
// 65, 'a' 97.
std::optional<char16_t> Letter(int key, bool shift, bool control) {
    if (control)
        return static_cast<char16_t>(key - 'A' + 1);
    const bool upper = shift != ((GetKeyState(VK_CAPITAL) & 1) != 0);
    return static_cast<char16_t>(upper ? key : key + 32);
}

// Digit key codes equal their ASCII characters, so an unshifted digit passes through as it is.
// Keys that type nothing, such as the arrows, give no value.
std::optional<char16_t> CharacterOf(int key, bool shift) {
    if (key >= '0' && key <= '9')
        return shift ? kShiftedDigits[key - '0'] : static_cast<char16_t>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return static_cast<char16_t>(u'0' + (key - VK_NUMPAD0));
    for (const OemKey& k : kOemKeys)
        if (k.key == key)
            return shift ? k.shifted : k.plain;
    switch (key) {
    case VK_MULTIPLY:
        return u'*';
    case VK_ADD:
        return u'+';
    case VK_SUBTRACT:
        return u'-';
    case VK_DECIMAL:
        return u'.';
    case VK_DIVIDE:
        return u'/';
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_TAB:
        return u'\t';
    case VK_BACK:
        return u'\b';
    case VK_ESCAPE:
        return char16_t{0x1B};
    default:
        return std::nullopt;
    }
}

} // namespace

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    // Key-up and character messages count as handled but produce nothing.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return TRUE;
    const int key = static_cast<int>(msg->wParam);
    const bool shift = Down(VK_SHIFT);
    const bool control = Down(VK_CONTROL);
    std::optional<char16_t> c;
    // With Control down only the letter keys give a character; Ctrl+1 or Ctrl+Enter posts none.
    if (key >= 'A' && key <= 'Z')
        c = Letter(key, shift, control);
    else if (!control)
        c = CharacterOf(key, shift);
    user::Desktop& d = user::Desktop::Current();
    // On a display, printable characters come from its text input, which knows the keyboard
    // layout and dead keys; only control characters and Alt's system characters (mnemonics)
    // follow from the keys here.
    if (c && msg->message == WM_KEYDOWN && d.Display() != nullptr && *c >= 0x20 && *c != 0x7F)
        c.reset();
    if (c) {
        d.Queue().PostFirst(MSG{msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR,
                                static_cast<WPARAM>(*c), msg->lParam, d.Clock().TickCount(), msg->pt});
    }
    return TRUE;
}
