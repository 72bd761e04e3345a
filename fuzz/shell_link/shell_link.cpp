// A link file, whatever its bytes, through the shell's link object as the module uses it: created,
// loaded from the file (IPersistFile::Load), its target asked for (GetPath) into buffers of any size
// and resolved. Load answers S_OK or that the file holds no link; the target is the first line
// without the line end and the blanks after it, and GetPath writes at most the characters asked for,
// the last a NUL, whatever the bytes (not UTF-8, NULs, very long lines), in time growing with them.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/FuzzInput.h"
#include "platform/shell/ShellLink.h"
#include "platform/win32/activation.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/utf.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The first line, without its line end and the blanks after it: what a link file names.
std::string expectedTarget(std::string_view bytes) {
    std::string line(bytes.substr(0, bytes.find('\n')));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

} // namespace

// The first byte: the size of the buffer GetPath is given (0 to 255, or a large one for 255); the
// rest is the link file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    const std::size_t chosen = in.byte();
    const std::string_view bytes = in.rest();
    const std::filesystem::path file = Fuzz::folder() / "target.lnk";
    Fuzz::write(file, bytes);

    ComPtr<IShellLinkW> link;
    FUZZ_CHECK(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.PutVoid()) == S_OK,
               "the shell makes link objects");
    const auto persist = link.Query<IPersistFile>(IID_IPersistFile);
    FUZZ_CHECK(persist, "a link is persisted through IPersistFile");
    HRESULT loaded = E_FAIL;
    const std::u16string name = win32::Utf8ToUtf16(file.string());
    Fuzz::withinBudget("loading the link", size, std::chrono::milliseconds(20), std::chrono::microseconds(1),
                       [&] { loaded = persist->Load(name.c_str(), 0); });
    FUZZ_CHECK(loaded == S_OK || loaded == STG_E_FILENOTFOUND, "a link loads or holds none");
    FUZZ_CHECK((loaded == S_OK) == !bytes.empty(), "a file with a line in it is a link");

    const std::size_t capacity = chosen == 255 ? 1 << 16 : chosen;
    constexpr char16_t kCanary = u'\xFFFE';
    std::vector<char16_t> buffer(capacity + 8, kCanary);
    const HRESULT got =
        link->GetPath(capacity > 0 ? buffer.data() : nullptr, static_cast<int>(capacity), nullptr, 0);
    FUZZ_CHECK(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(capacity), buffer.end(),
                           [](char16_t c) { return c == kCanary; }),
               "GetPath writes no more than the buffer's size");
    if (capacity == 0) {
        FUZZ_CHECK(got == E_INVALIDARG, "no buffer, no path");
        return 0;
    }
    const auto end = std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(capacity), u'\0');
    FUZZ_CHECK(end != buffer.begin() + static_cast<std::ptrdiff_t>(capacity),
               "the path written ends in a NUL");
    if (loaded != S_OK)
        return 0;
    const std::u16string target = win32::Utf8ToUtf16(expectedTarget(bytes));
    const std::u16string written(buffer.begin(), end);
    const std::u16string whole = target.substr(0, target.find(u'\0'));
    FUZZ_CHECK(written == whole.substr(0, std::min(whole.size(), capacity - 1)),
               "GetPath gives the first line, cut to the buffer");
    FUZZ_CHECK((got == S_OK) == !target.empty(), "an empty target is S_FALSE");
    link->Resolve(nullptr, 0);
    return 0;
}
