/*
 * Moves the step models' field values to and from a binary stream, with an overload for each field
 * type. No field carries a tag, so a model must read the same types in the order it wrote them.
 * Number reads report nothing themselves; the caller asks the stream afterwards.
 */
#include "workflow/ModelState.h"

#include "core/XOvo.h"

namespace Tarvik::ModelState {

void Write(Ovo::BinOStream& out, bool value) {
    out.WriteU8(value ? 1 : 0);
}

void Write(Ovo::BinOStream& out, std::int32_t value) {
    out.WriteU32(static_cast<DWORD>(value));
}

void Write(Ovo::BinOStream& out, std::uint32_t value) {
    out.WriteU32(value);
}

void Write(Ovo::BinOStream& out, double value) {
    out.WriteDouble(value);
}

void Write(Ovo::BinOStream& out, const Ovo::String& text) {
    out.WriteStringRecord(text);
}

void Write(Ovo::BinOStream& out, const Ovo::Unit& unit) {
    Write(out, unit.PrefixCode());
    Write(out, Ovo::String(unit.base));
}

void Read(Ovo::BinIStream& in, bool& value) {
    // Seeded with the current value, so a read that stores nothing writes the old value back.
    BYTE byte = value ? 1 : 0;
    in.ReadU8(&byte);
    value = byte != 0;
}

void Read(Ovo::BinIStream& in, std::int32_t& value) {
    LONG word = value;
    in.Read4(&word);
    value = word;
}

void Read(Ovo::BinIStream& in, std::uint32_t& value) {
    DWORD word = value;
    in.ReadU32(&word);
    value = word;
}

void Read(Ovo::BinIStream& in, double& value) {
    in.Read8(&value);
}

bool ReadText(Ovo::BinIStream& in, Ovo::String& text) {
    if (!in.Good())
        return false;
    try {
        Ovo::String read;
        in.ReadString(read);
        if (!in.Good())
            return false;
        text = read;
        return true;
    } catch (const XOvo&) {
        return false;
    }
}

bool ReadUnit(Ovo::BinIStream& in, Ovo::Unit& unit) {
    std::int32_t code = unit.PrefixCode();
    Ovo::String base;
    Read(in, code);
    // Both parts are read before unit changes, so a failed base text cannot leave a new prefix on
    // the old base.
    if (!ReadText(in, base))
        return false;
    unit.SetPrefixCode(code);
    unit.base = base.ToWString();
    return true;
}

bool CountFits(Ovo::BinIStream& in, std::uint64_t count, std::uint64_t itemBytes) {
    if (!in.Good())
        return false;
    // With 100 bytes left and items of 24, 100 / 24 is 4: a count of 4 fits, 5 does not.
    const std::int64_t left = in.Remaining();
    // Divided, not multiplied: a count made of two 32-bit counts times the item size can wrap.
    return left >= 0 && itemBytes > 0 && count <= static_cast<std::uint64_t>(left) / itemBytes;
}

} // namespace Tarvik::ModelState
