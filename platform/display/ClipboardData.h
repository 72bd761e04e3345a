#pragma once
// What the X11 clipboard does with the bytes the X server hands over, apart from the server: a
// property's value as Xlib gives it, a read of another owner's data (its answer, and the parts of an
// INCR transfer), what a read hands on for a type (text converted to UTF-8), and what this program
// offers for a target.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/Screen.h"

namespace display {

using ClipboardBytes = std::vector<std::uint8_t>;

// A property's value as the X server holds it: its type's name, its format (8, 16 or 32 bits an
// item) and its items' bytes, format / 8 of them an item.
struct PropertyValue {
    std::string type;
    int format = 8;
    ClipboardBytes bytes;
};

// The bytes of items as XGetWindowProperty hands them over: items of format 32 as longs (the 4 bytes
// the server holds in their low bits), of 16 as shorts, of 8 as bytes.
ClipboardBytes PropertyItemBytes(int format, const unsigned char* items, unsigned long count);
// The 32-bit words that items of the format fill (XGetWindowProperty's offset counts them).
long PropertyWords(int format, unsigned long count);

// A read of another owner's data of one target: its answer to the conversion, then, where that is an
// INCR, the values it puts in the property one by one, up to an empty one.
class SelectionRead {
public:
    // The owner's answer: none when it refused; else the property it put. Whether the read is done.
    bool Answered(const std::optional<PropertyValue>& value);
    // A new value of the property during an INCR transfer; none when it could not be read. Whether
    // the read is done.
    bool Part(const std::optional<PropertyValue>& value);
    bool Done() const { return mDone; }
    bool ReceivingParts() const { return mParts; }
    // The data, its type's name and format once done; none when the owner refused or a part was
    // lost. Parts take the type and format of the last, empty one.
    const std::optional<ClipboardBytes>& Data() const { return mData; }
    const std::string& Type() const { return mType; }
    int Format() const { return mFormat; }

private:
    bool Finish(std::optional<ClipboardBytes> data, std::string type, int format);

    bool mDone = false;
    bool mParts = false;
    ClipboardBytes mIncoming;
    std::optional<ClipboardBytes> mData;
    std::string mType;
    int mFormat = 8;
};

// The targets a read of a type asks for, in order: for text UTF8_STRING, its MIME type and STRING.
std::vector<std::string> ClipboardTargets(const std::string& type);
// What a read of a type hands on from an owner's answer to a target: text as UTF-8, taken from an
// answer of type UTF8_STRING or the text's MIME type as it is and from STRING (Latin-1) converted,
// each of format 8; any other type's data as it is when the answer has a type. None otherwise.
std::optional<ClipboardBytes> ClipboardDataFor(const std::string& type, const std::string& answeredType,
                                               int format, const ClipboardBytes& data);

// UTF-8 as Latin-1 (STRING): a character beyond it becomes '?', as does a byte that starts no
// well-formed character.
ClipboardBytes Latin1FromUtf8(const ClipboardBytes& utf8);
ClipboardBytes Utf8FromLatin1(const ClipboardBytes& latin1);

// The targets this program offers for its formats (TARGETS and TIMESTAMP first; text also as
// UTF8_STRING, STRING and TEXT), and the bytes it gives for a target: none when it offers no such
// target; the answer's type comes back in type (UTF8_STRING for TEXT).
std::vector<std::string> OfferedTargets(const std::vector<user::ClipboardFormat>& formats);
std::optional<ClipboardBytes> OfferedData(const std::vector<user::ClipboardFormat>& formats,
                                          const std::string& target, std::string& type);

} // namespace display
