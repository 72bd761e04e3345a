/*
 * Converts a DialogTemplate to and from the packed bytes of a DLGTEMPLATE. Build writes the
 * header, the menu, class and caption fields, the font if there is one, then one DWORD-aligned
 * record per item. Read takes the same fields in the same order, so a change on one side needs its
 * match on the other. Class names pass through kAtoms both ways, and a read that fails at any
 * point gives nullopt, not a half-filled template.
 */
#include "platform/user/DialogTemplate.h"

#include "platform/user/TemplateBytes.h"

#include <cstring>
#include <utility>

namespace user {
namespace {

// As the first WORD of a field it means that one more WORD, an atom or ordinal, follows in place
// of characters.
constexpr WORD kOrdinal = 0xFFFF;

constexpr std::pair<WORD, const char16_t*> kAtoms[] = {
    {0x0080, u"Button"},  {0x0081, u"Edit"},      {0x0082, u"Static"},
    {0x0083, u"ListBox"}, {0x0084, u"ScrollBar"}, {0x0085, u"ComboBox"},
};

// Folds A to Z only, so "BUTTON" equals "Button" and gets its atom; other characters must be
// identical.
bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A dialog template's reader: ordinals, atoms and texts as dialog templates write them.
class Reader : public TemplateReader {
public:
    using TemplateReader::TemplateReader;

    // A class field: 0 (none), an atom, or a name.
    bool GetClass(std::u16string& name) {
        WORD first = 0;
        if (!Get(first))
            return false;
        if (first == 0)
            return true;
        if (first == kOrdinal) {
            WORD atom = 0;
            if (!Get(atom))
                return false;
            for (const auto& [known, text] : kAtoms)
                if (known == atom) {
                    name = text;
                    return true;
                }
            // An atom outside the table has no name to put in className, so the read fails.
            return false;
        }
        // The WORD read to tell the forms apart is itself the name's first character, so it goes
        // in before GetText reads the rest.
        name += static_cast<char16_t>(first);
        return GetText(name);
    }
    // A text field that is not an ordinal.
    bool GetPlainText(std::u16string& text) {
        WORD first = 0;
        if (!Get(first) || first == kOrdinal)
            return false;
        // An empty text is just its terminator, already taken here; going on to GetText would eat
        // into the next field.
        if (first == 0)
            return true;
        text += static_cast<char16_t>(first);
        return GetText(text);
    }
};

void PutClass(TemplateWriter& out, const std::u16string& name) {
    for (const auto& [atom, text] : kAtoms)
        if (SameName(name, text)) {
            out.Put(kOrdinal);
            out.Put(atom);
            return;
        }
    out.PutText(name);
}

} // namespace

std::vector<BYTE> DialogTemplate::Build() const {
    TemplateWriter out;
    // A face alone is enough to turn DS_SETFONT on. If style has the bit but no face is set, size
    // and empty face are still written, because Read expects both whenever it sees the bit.
    const DWORD fullStyle = fontFace.empty() ? style : style | DS_SETFONT;
    out.Put(DLGTEMPLATE{fullStyle, exStyle, static_cast<WORD>(items.size()), x, y, cx, cy});
    out.Put(WORD{0}); // no menu
    if (className.empty())
        out.Put(WORD{0});
    else
        out.PutText(className);
    out.PutText(caption);
    if ((fullStyle & DS_SETFONT) != 0) {
        out.Put(pointSize);
        out.PutText(fontFace);
    }
    for (const DialogItem& item : items) {
        // The fields before may end on an odd WORD: after byte 50 the item starts at 52.
        out.AlignToDword();
        out.Put(DLGITEMTEMPLATE{item.style, item.exStyle, item.x, item.y, item.cx, item.cy, item.id});
        PutClass(out, item.className);
        out.PutText(item.text);
        out.Put(WORD{0}); // no creation data
    }
    return out.Take();
}

std::optional<DialogTemplate> DialogTemplate::Read(const void* data, std::size_t size) {
    Reader in(data, size);
    DLGTEMPLATE head{};
    DialogTemplate t;
    WORD menu = 1;
    if (!in.Get(head) || !in.Get(menu) || menu != 0 || !in.GetClass(t.className) ||
        !in.GetPlainText(t.caption))
        return std::nullopt;
    t.style = head.style;
    t.exStyle = head.dwExtendedStyle;
    t.x = head.x;
    t.y = head.y;
    t.cx = head.cx;
    t.cy = head.cy;
    if ((head.style & DS_SETFONT) != 0 && (!in.Get(t.pointSize) || !in.GetText(t.fontFace)))
        return std::nullopt;
    for (WORD i = 0; i < head.cdit; ++i) {
        in.AlignToDword(data);
        DLGITEMTEMPLATE item{};
        DialogItem d;
        WORD extra = 0;
        if (!in.Get(item) || !in.GetClass(d.className) || !in.GetPlainText(d.text) || !in.Get(extra))
            return std::nullopt;
        // Creation data is stepped over, not kept, so a template that has some can be read but is
        // built again without it. A count that runs past the end fails the read.
        for (WORD skipped = 0; skipped < extra; ++skipped)
            if (BYTE b = 0; !in.Get(b))
                return std::nullopt;
        d.style = item.style;
        d.exStyle = item.dwExtendedStyle;
        d.x = item.x;
        d.y = item.y;
        d.cx = item.cx;
        d.cy = item.cy;
        d.id = item.id;
        t.items.push_back(std::move(d));
    }
    return t;
}

} // namespace user
