/*
 * Moves text between the host's UTF-16 strings and the BSTRs, string interfaces and string
 * resources of a module. HostString is the host's implementation of the string interface, made by
 * MakeString. ReadString goes through the interface alone, so it also reads strings implemented
 * elsewhere, in either encoding. The Take functions consume what they are given, while ReadString
 * leaves ownership with the caller.
 */
#include "host/framework/Text.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/com/ComObject.h"
#include "platform/win32/codepage.h"
#include "platform/win32/resources.h"

namespace Vantrel {

namespace {

// The host's own string object: UTF-16 text, never shared.
class HostString : public ComObject<IAutoOvoString> {
public:
    void* find(REFIID iid) override {
        return iid == IID_IAutoOvoString ? static_cast<IAutoOvoString*>(this) : nullptr;
    }
    explicit HostString(std::u16string_view text) : mText(text) {}

    HRESULT SetFromBSTR(BSTR text) override {
        // SysStringLen gives 0 for a null BSTR, and using its count keeps embedded null
        // characters.
        mText.assign(text == nullptr ? u"" : text, SysStringLen(text));
        return S_OK;
    }
    HRESULT GetBSTR(BSTR* out) override {
        if (out == nullptr)
            return E_POINTER;
        // The old value is freed first, so the caller must pass in null or a valid BSTR, not an
        // uninitialised variable. Empty text comes back as a null BSTR.
        SysFreeString(*out);
        *out = mText.empty() ? nullptr : SysAllocStringLen(mText.data(), static_cast<UINT>(mText.size()));
        return S_OK;
    }
    HRESULT IsEmpty(VARIANT_BOOL* out) override {
        return Put(out, mText.empty() ? VARIANT_TRUE : VARIANT_FALSE);
    }
    HRESULT GetLength(ULONG* out) override { return Put(out, static_cast<ULONG>(mText.size())); }
    HRESULT IsEqual(IAutoOvoString* other, VARIANT_BOOL* out) override {
        // A null string reads as empty, so it equals an empty one.
        return Put(out, ReadString(other) == mText ? VARIANT_TRUE : VARIANT_FALSE);
    }
    HRESULT IsShared(VARIANT_BOOL* out) override { return Put(out, VARIANT_FALSE); }
    LONG GetKind() override { return 1; }
    HRESULT CopyChars(ULONG bufferBytes, void* buffer) override {
        // The size is in bytes and includes the terminator: "abc" needs (3 + 1) * 2 = 8. A smaller
        // buffer fails and is left untouched.
        const std::size_t bytes = (mText.size() + 1) * sizeof(char16_t);
        if (buffer == nullptr || bufferBytes < bytes)
            return E_FAIL;
        std::memcpy(buffer, mText.c_str(), bytes);
        return S_OK;
    }
    HRESULT GetInfo(ULONG* length, LONG* encoding) override {
        if (length == nullptr || encoding == nullptr)
            return E_POINTER;
        *length = static_cast<ULONG>(mText.size());
        *encoding = kOvoStringUtf16;
        return S_OK;
    }
    HRESULT GetCapacity(ULONG* out) override { return Put(out, static_cast<ULONG>(mText.capacity())); }
    HRESULT CreateEmpty(ULONG, IAutoOvoString** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = MakeString(u"");
        return S_OK;
    }
    HRESULT GetVariant(VARIANT* out) override {
        if (out == nullptr)
            return E_POINTER;
        // VariantInit does not free earlier contents, so the caller must have cleared them. Unlike
        // GetBSTR, empty text gives an allocated BSTR of length 0.
        VariantInit(out);
        out->vt = VT_BSTR;
        out->bstrVal = SysAllocStringLen(mText.data(), static_cast<UINT>(mText.size()));
        return S_OK;
    }

private:
    template <class T> static HRESULT Put(T* out, T value) {
        if (out == nullptr)
            return E_POINTER;
        *out = value;
        return S_OK;
    }

    std::u16string mText;
};

} // namespace

std::u16string TakeBstr(BSTR text) {
    std::u16string result(text == nullptr ? u"" : text, SysStringLen(text));
    SysFreeString(text);
    return result;
}

std::u16string ReadString(IAutoOvoString* text) {
    ULONG length = 0;
    LONG encoding = 0;
    if (text == nullptr || FAILED(text->GetInfo(&length, &encoding)) || length == 0)
        return {};
    if (encoding == kOvoStringUtf16) {
        // One unit more than the length, because CopyChars also writes the terminator; the resize
        // below cuts it off again.
        std::u16string result(length + 1, u'\0');
        if (FAILED(text->CopyChars((length + 1) * sizeof(char16_t), result.data())))
            return {};
        result.resize(length);
        return result;
    }
    // In any other encoding the characters are read as single bytes in the system's ANSI code
    // page, and length counts bytes.
    std::vector<char> bytes(length + 1, 0);
    if (FAILED(text->CopyChars(length + 1, bytes.data())))
        return {};
    std::u16string result(length, u'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(length), result.data(),
                                static_cast<int>(length));
    // Several bytes can form one character, so fewer units than bytes may result. A failed
    // conversion returns 0 and gives empty text.
    result.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return result;
}

// For a string whose reference the caller owns; the pointer must not be used afterwards.
std::u16string TakeString(IAutoOvoString* text) {
    std::u16string result = ReadString(text);
    if (text != nullptr)
        text->Release();
    return result;
}

IAutoOvoString* MakeString(std::u16string_view text) {
    return new HostString(text);
}

BSTR MakeBstr(std::u16string_view text) {
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::optional<std::u16string> ModuleString(HMODULE module, UINT id) {
    // String resources are stored in blocks of 16, numbered from 1. Id 100 is in block (100 >> 4)
    // + 1 = 7, at index 100 & 15 = 4.
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>((id >> 4) + 1)), RT_STRING);
    if (!found)
        return std::nullopt;
    const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    // 16 counted strings: a 16-bit length, then that many UTF-16 units.
    std::size_t offset = 0;
    // The strings have no index table, so each earlier one must be stepped over by its length.
    for (UINT index = 0; block && offset + 2 <= size; ++index) {
        std::uint16_t length = 0;
        std::memcpy(&length, block + offset, 2);
        offset += 2;
        // A length that runs past the end of the resource ends the search before anything is read.
        if (offset + 2u * length > size)
            return std::nullopt;
        if (index == (id & 15)) {
            // An unused id in a block is stored with length 0, so it counts as not found.
            if (length == 0)
                return std::nullopt;
            std::u16string text(length, u'\0');
            std::memcpy(text.data(), block + offset, 2u * length);
            return text;
        }
        offset += 2u * length;
    }
    return std::nullopt;
}

} // namespace Vantrel
