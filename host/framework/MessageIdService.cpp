/*
 * Gives each GUID a 16-bit number and turns 32-bit ids into text and back. A number is
 * kFirstNumber plus the GUID's place in mSpaces, so entries are only appended; removing or
 * reordering them would change numbers already handed out. An id has its space's number in the
 * high word and its own number in the low word. Both directions try the names given by NameId
 * first, then the "{GUID}#n" form.
 */
#include "host/framework/MessageIdService.h"

#include "host/framework/Text.h"

namespace Vantrel {

WORD MessageIdService::NumberOf(REFGUID guid) {
    if (const std::optional<WORD> given = NumberGiven(guid))
        return *given;
    // The first GUID gets 0x0100 and the third 0x0102.
    mSpaces.push_back(std::make_unique<Space>(Space{guid}));
    return static_cast<WORD>(kFirstNumber + mSpaces.size() - 1);
}

std::optional<WORD> MessageIdService::NumberGiven(REFGUID guid) const {
    for (std::size_t i = 0; i < mSpaces.size(); ++i)
        if (mSpaces[i]->guid == guid)
            return static_cast<WORD>(kFirstNumber + i);
    return std::nullopt;
}

int MessageIdService::Requests(REFGUID guid) const {
    for (const auto& space : mSpaces)
        if (space->guid == guid)
            return space->requests;
    return 0;
}

HRESULT MessageIdService::GuidToId(REFGUID guid, WORD* id) {
    if (id == nullptr)
        return E_POINTER;
    *id = NumberOf(guid);
    // Only this path counts a request; a direct call of NumberOf leaves the count alone.
    ++mSpaces[*id - kFirstNumber]->requests;
    return S_OK;
}

const GUID* MessageIdService::GuidNumbered(WORD number) const {
    // A number below 0x0100 would give a negative index, which passes the second comparison, so it
    // is turned away first.
    if (number < kFirstNumber || number - kFirstNumber >= static_cast<int>(mSpaces.size()))
        return nullptr;
    return &mSpaces[number - kFirstNumber]->guid;
}

HRESULT MessageIdService::IdToGuid(WORD id, const GUID** guid) {
    if (guid == nullptr)
        return E_POINTER;
    *guid = GuidNumbered(id);
    return *guid != nullptr ? S_OK : E_INVALIDARG;
}

namespace {

bool SameText(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

// An id has at most one name, the latest given. Two ids may share a name, and TextToId then finds
// the one named first.
void MessageIdService::NameId(DWORD id, std::u16string name) {
    for (auto& [known, text] : mNames)
        if (known == id) {
            text = std::move(name);
            return;
        }
    mNames.emplace_back(id, std::move(name));
}

HRESULT MessageIdService::TextToId(LPCWSTR text, DWORD* id) {
    if (id == nullptr)
        return E_POINTER;
    *id = 0;
    const std::u16string_view wanted = text != nullptr ? text : u"";
    for (const auto& [known, name] : mNames)
        if (SameText(name, wanted)) {
            *id = known;
            return S_OK;
        }
    // "{GUID}#n"
    const std::string narrow = Utf16ToUtf8(wanted);
    const std::size_t hash = narrow.find('#');
    GUID space{};
    if (hash == std::string::npos || !GuidFromString(narrow.substr(0, hash), space))
        return E_INVALIDARG;
    const std::string number = narrow.substr(hash + 1);
    // Five digits at most keep std::stoul in range, so it cannot throw; "70000" passes that test
    // and fails the comparison with 0xFFFF.
    if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(number) > 0xFFFF)
        return E_INVALIDARG;
    // An unknown GUID is an error and is not numbered here. For the second GUID numbered, "#7"
    // gives 0x01010007.
    for (std::size_t i = 0; i < mSpaces.size(); ++i)
        if (mSpaces[i]->guid == space) {
            *id = (static_cast<DWORD>(kFirstNumber + i) << 16) | static_cast<DWORD>(std::stoul(number));
            return S_OK;
        }
    return E_INVALIDARG;
}

HRESULT MessageIdService::IdToText(DWORD id, BSTR* text) {
    if (text == nullptr)
        return E_POINTER;
    *text = nullptr;
    std::u16string result;
    for (const auto& [known, name] : mNames)
        if (known == id)
            result = name;
    const std::size_t space = (id >> 16) - kFirstNumber;
    // An empty name counts as no name, so such an id still gets its "{GUID}#n" text.
    if (result.empty() && (id >> 16) >= kFirstNumber && space < mSpaces.size())
        result = Utf8ToUtf16(GuidToString(mSpaces[space]->guid) + "#" + std::to_string(id & 0xFFFF));
    if (result.empty())
        return E_INVALIDARG;
    *text = SysAllocStringLen(result.data(), static_cast<UINT>(result.size()));
    return *text != nullptr ? S_OK : E_OUTOFMEMORY;
}

} // namespace Vantrel
