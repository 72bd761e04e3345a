#pragma once
// The bytes of resource templates (dialogs, menus): little-endian fields, texts as NUL-terminated
// UTF-16, written into a buffer and read back within a known size.

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace user {

class TemplateWriter {
public:
    template <class T> void Put(const T& value) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&value);
        mBytes.insert(mBytes.end(), bytes, bytes + sizeof value);
    }
    void PutText(const std::u16string& text) {
        for (char16_t c : text)
            Put(static_cast<WORD>(c));
        Put(WORD{0});
    }
    void AlignToDword() {
        while (mBytes.size() % 4 != 0)
            mBytes.push_back(0);
    }
    std::vector<BYTE> Take() { return std::move(mBytes); }

private:
    std::vector<BYTE> mBytes;
};

// Every read fails, leaving the value as it was, when the bytes end too soon.
class TemplateReader {
public:
    TemplateReader(const void* data, std::size_t size)
        : mAt(static_cast<const BYTE*>(data)), mEnd(mAt + size) {}

    template <class T> bool Get(T& value) {
        if (static_cast<std::size_t>(mEnd - mAt) < sizeof value)
            return false;
        std::memcpy(&value, mAt, sizeof value);
        mAt += sizeof value;
        return true;
    }
    // Appends the units up to the terminating NUL.
    bool GetText(std::u16string& text) {
        for (WORD c = 0; Get(c);) {
            if (c == 0)
                return true;
            text += static_cast<char16_t>(c);
        }
        return false;
    }
    void AlignToDword(const void* start) {
        while ((mAt - static_cast<const BYTE*>(start)) % 4 != 0 && mAt < mEnd)
            ++mAt;
    }

private:
    const BYTE* mAt;
    const BYTE* mEnd;
};

} // namespace user
