/*
 * Describes one message of the module to the host's scripting: its id, names and parameter list,
 * and the conversions between script arguments, message data and recorded text. CreateMessage
 * converts arguments into a packed block, a type code word followed by the values, and has the
 * host's message service build the message. MessageParamText walks the same layout back into text
 * for a recorder. Both directions follow the order and types in mParams, so a change to how one
 * type is stored must be made in BlockBuilder's callers and in ValueText together.
 */
#include "module/MsgIdMessageClassObject.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "core/CComObjectRoot.h"
#include "core/MessageParamText.h"
#include "module/HostServices.h"
#include "module/MessageIds.h"
#include "platform/win32/variant.h"

namespace Ovo {

namespace {

using Text = std::u16string;

const char16_t* TypeName(ParamType type) {
    switch (type) {
    case ParamType::Long:
        return u"LONG";
    case ParamType::UnsignedLong:
        return u"unsigned long";
    case ParamType::Double:
        return u"double";
    case ParamType::Bool:
        return u"bool";
    case ParamType::String:
        return u"String";
    }
    return u"";
}

// A double in the fewest digits that read back as the same double ("0.5", "1e-05", "0.0012345678"):
// a recorded macro replays the values the user gave, not values rounded to a few digits.
Text DoubleText(double value) {
    char narrow[32];
    // to_chars ignores the locale, so the decimal mark is a point and cannot clash with the comma
    // between fields. The shortest form of a double needs at most 24 characters, so the buffer
    // suffices.
    const auto [end, error] = std::to_chars(narrow, narrow + sizeof narrow, value);
    return Text(narrow, error == std::errc{} ? end : narrow);
}

Text IntegerText(long long value) {
    const std::string narrow = std::to_string(value);
    return Text(narrow.begin(), narrow.end());
}

// The whole text stands for a description, where a comma is written ";" (the entries' fields are
// separated by commas; the description writer turns it back); else the name up to its first blank.
Text ParamName(const Param& param, bool fullName) {
    Text name = param.description.ToU16String();
    // Without a blank, find gives npos and substr keeps the whole text. "Loop number" becomes
    // "Loop".
    if (!fullName)
        return name.substr(0, name.find(u' '));
    std::replace(name.begin(), name.end(), u',', u';');
    return name;
}

// Doubles as well as replaces: "1,2" becomes "1;;2". The search resumes two characters on, past
// the inserted pair.
Text Escaped(Text value) {
    for (std::size_t at = value.find(u','); at != Text::npos; at = value.find(u',', at + 2))
        value.replace(at, 1, u";;");
    return value;
}

// Adds one type, name and value triple. A Long described as "Loop number" with value 3 gives
// "LONG,Loop,3", or "LONG,Loop number,3" with the full name.
void AppendEntry(Text& text, const Param& param, bool fullName, const Text& value) {
    if (!text.empty())
        text += u",";
    text += TypeName(param.type) + Text(u",") + ParamName(param, fullName) + u"," + Escaped(value);
}

// Copies the bytes because the values are packed without padding: a Double that comes first lies
// at offset 4, which a direct read could not rely on. Moving the pointer on is what finds the next
// value.
template <class T> T ReadValue(const std::uint8_t*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

Text ValueText(ParamType type, const std::uint8_t*& at) {
    switch (type) {
    case ParamType::Long:
        return IntegerText(ReadValue<std::int32_t>(at));
    case ParamType::UnsignedLong:
        return IntegerText(ReadValue<std::uint32_t>(at));
    // A Bool takes four bytes in the block, as AppendValue stores it, not the size of a C++ bool.
    case ParamType::Bool:
        return ReadValue<std::uint32_t>(at) != 0 ? u"1" : u"0";
    case ParamType::Double:
        return DoubleText(ReadValue<double>(at));
    case ParamType::String:
        // The block holds a pointer to the string object here, not its characters.
        return String(ReadValue<IAutoOvoString*>(at)).ToU16String();
    }
    return {};
}

// A message that records its target (flag 0x40) and has one: the entry "ZARId,ViewType," and the
// target's text in double quotes.
void AppendTarget(Text& text, IMessage* message) {
    DWORD flags = 0, target = 0;
    // Having no target to record is not an error: each early return leaves the text as it was.
    if (message == nullptr || FAILED(message->GetFlags(&flags)) || (flags & kMessageRecordsTarget) == 0)
        return;
    IMessageTarget* targeted = nullptr;
    if (FAILED(message->QueryInterface(IID_IMessageTarget, reinterpret_cast<void**>(&targeted))) ||
        targeted == nullptr)
        return;
    const HRESULT hr = targeted->GetTargetId(&target);
    targeted->Release();
    IMessageIdService* ids = Tarvik::GetMessageIdService();
    BSTR name = nullptr;
    if (hr != S_OK || ids == nullptr || FAILED(ids->IdToText(target, &name)))
        return;
    if (!text.empty())
        text += u",";
    text += u"ZARId,ViewType,\"" + Text(name, SysStringLen(name)) + u"\"";
    // The name came from IdToText as a BSTR and is freed here once its characters are copied.
    SysFreeString(name);
}

} // namespace

MsgIdMessageClassObjectRootImpl::MsgIdMessageClassObjectRootImpl(WORD number, String name, String category,
                                                                 String description, DWORD messageFlags,
                                                                 DWORD secondWord, String scriptText)
    : mNumber(number), mName(std::move(name)), mCategory(std::move(category)),
      mDescription(std::move(description)), mMessageFlags(messageFlags), mSecondWord(secondWord),
      mScriptText(std::move(scriptText)) {}

// Gives 0 while the space has no number, rather than the bare message number. With a space number
// of 0xC100, message 268 (0x10C) has the id 0xC100010C.
DWORD MsgIdMessageClassObjectRootImpl::Id() const {
    WORD space = Tarvik::MessageSpace(Tarvik::TarvikDocumentGUID);
    return space == 0 ? 0 : Tarvik::MakeMessageId(space, mNumber);
}

MsgIdMessageClassObject::MsgIdMessageClassObject(const MessageClassDef& def, String category)
    : MsgIdMessageClassObjectRootImpl(Tarvik::DocMsgNumber(def.message), String(def.name),
                                      std::move(category), String(def.description), 0, 0, String()),
      mParams(def.params), mOptionB(def.optionB), mDefaultFlags(def.defaultFlags) {}

// Builds the same entries as a recorded message but with placeholder values: 0 for numbers and
// Bool, nothing after the last comma for a String.
String MsgIdMessageClassObject::DefaultParamText(bool fullNames) const {
    Text text;
    for (const Param& param : mParams)
        AppendEntry(text, param, fullNames, param.type == ParamType::String ? Text() : Text(u"0"));
    return String(text);
}

// Reads a message's values back in parameter order. The result is assigned only on success, and a
// message class without parameters does not ask for the data at all.
HRESULT MsgIdMessageClassObject::MessageParamText(IMessage* message, String& result) const {
    Text text;
    if (!mParams.empty()) {
        const void* data = nullptr;
        if (message == nullptr || FAILED(message->GetData(&data)) || data == nullptr)
            return E_FAIL;
        // Steps over the type code word that BlockBuilder puts in front of the values.
        const auto* at = static_cast<const std::uint8_t*>(data) + sizeof(DWORD);
        for (const Param& param : mParams) {
            Text value = ValueText(param.type, at);
            // Doubled braces in a value refuse the whole message; single ones pass.
            if (value.find(u"{{") != Text::npos || value.find(u"}}") != Text::npos)
                return E_INVALIDARG;
            AppendEntry(text, param, false, value);
        }
    }
    AppendTarget(text, message);
    result = String(text);
    return S_OK;
}

HRESULT MsgIdMessageClassObject::QueryInterface(REFIID iid, void** out) {
    return QueryInterfaceMap({{IID_IMsgIdMessageClassObject, static_cast<IMsgIdMessageClassObject*>(this)}},
                             iid, out);
}

ULONG MsgIdMessageClassObject::AddRef() {
    return static_cast<ULONG>(mRefs.fetch_add(1) + 1);
}

// Reaching zero deletes nothing: the count is merely reported, and the object lives as long as its
// owner keeps it.
ULONG MsgIdMessageClassObject::Release() {
    return static_cast<ULONG>(mRefs.fetch_sub(1) - 1);
}

// Answers S_OK even while the host has no number for the space; the id is then 0.
HRESULT MsgIdMessageClassObject::GetMessageId(DWORD* id) {
    if (id == nullptr)
        return E_POINTER;
    *id = Id();
    return S_OK;
}

HRESULT MsgIdMessageClassObject::GetName(BSTR* text) {
    return Name().PutBSTR(text);
}

HRESULT MsgIdMessageClassObject::GetCategory(BSTR* text) {
    return Category().PutBSTR(text);
}

// Passes on the reference GetInterface returned, which the caller has to release.
HRESULT MsgIdMessageClassObject::GetDescription(IAutoOvoString** text) {
    if (text == nullptr)
        return E_POINTER;
    *text = Description().GetInterface();
    return S_OK;
}

HRESULT MsgIdMessageClassObject::GetBoolPropertyA(VARIANT_BOOL* value) {
    if (value == nullptr)
        return E_POINTER;
    *value = VARIANT_TRUE;
    return S_OK;
}

HRESULT MsgIdMessageClassObject::GetBoolPropertyB(VARIANT_BOOL* value) {
    if (value == nullptr)
        return E_POINTER;
    *value = mOptionB ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

namespace {

// A parameter block being built: the type code word, then the values. Each text value holds a
// reference until the host's message service has taken its own.
class BlockBuilder {
public:
    // Holds the first four bytes for the type code, which is known only after the parameters have
    // been gone through.
    BlockBuilder() { Append(DWORD{0}); }
    ~BlockBuilder() {
        for (IAutoOvoString* text : mTexts)
            text->Release();
    }
    BlockBuilder(const BlockBuilder&) = delete;
    BlockBuilder& operator=(const BlockBuilder&) = delete;

    // Copies the raw bytes with no padding, so T must be a plain value such as an integer, a
    // double or a pointer.
    template <class T> void Append(const T& value) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        mBytes.insert(mBytes.end(), bytes, bytes + sizeof value);
    }
    void AppendText(const String& text) {
        IAutoOvoString* value = text.GetInterface();
        // The block carries only the pointer; this list is what lets the destructor release the
        // reference.
        mTexts.push_back(value);
        Append(value);
    }
    void SetTypeCode(DWORD code) { std::memcpy(mBytes.data(), &code, sizeof code); }
    // Valid until the next Append, which may move the bytes.
    const void* Data() const { return mBytes.data(); }

private:
    std::vector<std::uint8_t> mBytes;
    std::vector<IAutoOvoString*> mTexts;
};

// The type an argument is converted to, which need not be the stored form: a Bool is converted as
// VT_BOOL but stored as a 32-bit number.
constexpr VARTYPE VariantTypeOf(ParamType type) {
    switch (type) {
    case ParamType::Long:
        return VT_I4;
    case ParamType::UnsignedLong:
        return VT_UI4;
    case ParamType::Double:
        return VT_R8;
    case ParamType::Bool:
        return VT_BOOL;
    case ParamType::String:
        return VT_BSTR;
    }
    return VT_EMPTY;
}

DWORD TypeCodeOf(ParamType type) {
    switch (type) {
    case ParamType::Long:
        return kParamLong;
    case ParamType::Double:
        return kParamDouble;
    case ParamType::String:
        return kParamString;
    // Both are stored as a 32-bit unsigned number, so they share a code.
    case ParamType::UnsignedLong:
    case ParamType::Bool:
        return kParamUnsigned;
    }
    return 0;
}

// The argument as its parameter's type: taken as it is when it has that type, else converted under
// English (United States); the conversion's failure otherwise.
HRESULT ConvertArgument(const VARIANT& argument, ParamType type, VARIANT& value) {
    VariantInit(&value);
    const VARTYPE wanted = VariantTypeOf(type);
    if (argument.vt == wanted)
        return VariantCopy(&value, &argument);
    // The fixed locale makes a text such as "0.5" convert alike whatever the user's regional
    // settings are.
    return VariantChangeTypeEx(&value, &argument, kLocaleEnglishUS, 0, wanted);
}

// Expects a value already converted by ConvertArgument, since it reads the union member that
// belongs to the type.
void AppendValue(BlockBuilder& block, const VARIANT& value, ParamType type) {
    switch (type) {
    case ParamType::Long:
        block.Append(static_cast<std::int32_t>(value.lVal));
        break;
    case ParamType::UnsignedLong:
        block.Append(static_cast<std::uint32_t>(value.ulVal));
        break;
    case ParamType::Bool:
        // VARIANT_TRUE is -1, so the value is reduced to 1 or 0 before it is stored.
        block.Append(static_cast<std::uint32_t>(value.boolVal != 0 ? 1 : 0));
        break;
    case ParamType::Double:
        block.Append(value.dblVal);
        break;
    case ParamType::String:
        block.AppendText(String(std::u16string(value.bstrVal, SysStringLen(value.bstrVal))));
        break;
    }
}

// The target a command without parameters was called with: its text (a BSTR as it is, else converted
// under English (United States)) resolved by the host's message-id service.
HRESULT ResolveTarget(const VARIANT& argument, DWORD& targetId) {
    VARIANT copy;
    VariantInit(&copy);
    HRESULT hr = VariantCopy(&copy, &argument);
    // Converts the copy in place; the caller's argument stays untouched.
    if (SUCCEEDED(hr) && copy.vt != VT_BSTR)
        hr = VariantChangeTypeEx(&copy, &copy, kLocaleEnglishUS, 0, VT_BSTR);
    if (SUCCEEDED(hr)) {
        IMessageIdService* ids = Tarvik::GetMessageIdService();
        const std::u16string text(copy.bstrVal, SysStringLen(copy.bstrVal));
        hr = ids != nullptr ? ids->TextToId(text.c_str(), &targetId) : E_FAIL;
    }
    // Reached on success and failure alike, so the copied or converted text is freed either way.
    VariantClear(&copy);
    return hr;
}

} // namespace

HRESULT MsgIdMessageClassObject::CreateMessage(DISPPARAMS* arguments, IMessage** message) {
    if (message == nullptr)
        return E_POINTER;
    *message = nullptr;
    const UINT wanted = static_cast<UINT>(mParams.size());
    // With parameters the count must match exactly. Without any, one argument is still allowed and
    // names the target. Named arguments are refused.
    if (arguments == nullptr || arguments->cNamedArgs != 0 || (wanted > 0 && arguments->cArgs != wanted) ||
        (wanted == 0 && arguments->cArgs > 1))
        return DISP_E_BADPARAMCOUNT;
    // Must outlive the service's CreateMessage call, since it holds the references to the texts;
    // on an early return its destructor releases those gathered so far.
    BlockBuilder block;
    DWORD typeCode = 0;
    for (UINT i = 0; i < wanted; ++i) {
        // With three arguments, parameter 0 is read from rgvarg[2] and parameter 2 from rgvarg[0].
        const VARIANT& argument = arguments->rgvarg[arguments->cArgs - 1 - i]; // stored last first
        VARIANT value;
        if (const HRESULT hr = ConvertArgument(argument, mParams[i].type, value); FAILED(hr))
            return hr;
        AppendValue(block, value, mParams[i].type);
        VariantClear(&value);
        // Each parameter takes four bits, the first one the lowest: Long then Double gives
        // kParamLong | (kParamDouble << 4). The word has room for eight parameters.
        typeCode |= TypeCodeOf(mParams[i].type) << (4 * i);
    }
    block.SetTypeCode(typeCode);
    DWORD targetId = 0;
    const bool hasTarget = wanted == 0 && arguments->cArgs == 1;
    if (hasTarget)
        if (const HRESULT hr = ResolveTarget(arguments->rgvarg[0], targetId); FAILED(hr))
            return hr;
    IHostMessageService* service = Tarvik::GetHostMessageService();
    if (service == nullptr)
        return E_FAIL;
    const HRESULT hr = service->CreateMessage(Id(), MessageFlags() | mDefaultFlags, targetId,
                                              hasTarget ? 1 : 0, nullptr, block.Data(), message);
    // Keeps the rule that a failure leaves the caller with null, even if the service delivered an
    // object along with its error.
    if (FAILED(hr) && *message != nullptr) {
        (*message)->Release();
        *message = nullptr;
    }
    // Other success codes are reported as plain S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT MsgIdMessageClassObject::GetMessageText(DWORD, IMessage* message, IScriptRecorder* recorder,
                                                DWORD flags) {
    if (recorder == nullptr)
        return E_FAIL;
    String text;
    HRESULT hr = MessageParamText(message, text);
    // Nothing is recorded when the message's values could not be turned into text.
    return FAILED(hr) ? hr : RecordMessage(Name(), text, recorder, flags);
}

HRESULT MsgIdMessageClassObject::GetDefaultMessageText(DWORD, IScriptRecorder* recorder, DWORD flags) {
    if (recorder == nullptr)
        return E_FAIL;
    // A script text of the class's own takes precedence over the generated placeholder entries.
    if (!ScriptText().IsEmpty())
        return recorder->WriteText(ScriptText().c_str(), flags);
    return RecordMessage(Name(), DefaultParamText(false), recorder, flags);
}

HRESULT MsgIdMessageClassObject::GetDescriptionText(DWORD, ILineSink* sink, DWORD cookie) {
    if (sink == nullptr)
        return E_FAIL;
    // The full names go in here, with their commas written as ";", because this text is for
    // reading and not for replay.
    return DescriptionText(Name(), Description(), DefaultParamText(true), sink, cookie);
}

} // namespace Ovo
