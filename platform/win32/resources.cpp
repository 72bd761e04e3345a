/*
 * Keeps each module's resources in a process-wide map and serves them through the Win32 find,
 * load, lock and size calls. Registration stores blocks in the map; a find returns the address of
 * a stored block as its HRSRC, and LoadResource passes the same address on as the HGLOBAL. Data
 * turns either back into the block and runs a pending maker first. One non-recursive mutex guards
 * it all: Find and Store expect the caller to hold it, while Data takes it itself and so must not
 * be called with it held.
 */
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// An integer resource id or a name.
struct ResourceName {
    WORD id = 0;
    std::u16string text;

    explicit ResourceName(LPCWSTR name) {
        if (IS_INTRESOURCE(name)) {
            id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
            return;
        }
        // ASCII letters are folded to upper case here (u'a' is 97, 97 - 32 = 65 is u'A'), so the
        // defaulted comparison ignores their case. Other characters must match exactly.
        for (const WCHAR* p = name; *p != 0; ++p)
            text.push_back(*p >= u'a' && *p <= u'z' ? static_cast<WCHAR>(*p - 32) : *p);
    }
    bool operator==(const ResourceName&) const = default;
};

struct Resource {
    ResourceName type;
    ResourceName name;
    LANGID language;
    std::vector<BYTE> data;
    std::function<std::vector<BYTE>()> make; // the data, until it is first asked for
};

struct ModuleResources {
    // Held by pointer because HRSRC values are raw Resource addresses: the vector may reallocate
    // as it grows, but the blocks stay where they are.
    std::vector<std::unique_ptr<Resource>> blocks;
    std::map<std::pair<LANGID, UINT>, std::u16string> strings; // (language, id)
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::map<HMODULE, ModuleResources>& Modules() {
    static std::map<HMODULE, ModuleResources> modules;
    return modules;
}

// Ranks each block of matching type and name by language and returns the lowest rank. The lock
// must be held.
Resource* Find(HMODULE module, LPCWSTR type, LPCWSTR name, bool anyLanguage, WORD language) {
    auto it = Modules().find(module);
    if (it == Modules().end())
        return nullptr;
    const ResourceName t(type), n(name);
    Resource* best = nullptr;
    // Starts at the rank of an unwanted language, so an exact search returns null rather than a
    // wrong language. The strict comparison below keeps the first registered of equal ranks: with
    // French and then German blocks, both rank 2 and French wins.
    int bestRank = 4;
    for (const auto& r : it->second.blocks) {
        if (!(r->type == t) || !(r->name == n))
            continue;
        const int rank = r->language == language                                    ? 0
                         : !anyLanguage                                             ? 4
                         : r->language == MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT) ? 1
                                                                                    : 2;
        if (rank < bestRank) {
            best = r.get();
            bestRank = rank;
        }
    }
    return best;
}

// A block with the same type, name and language is overwritten in place, so HRSRC values already
// given out stay valid and show the new data. Pointers from an earlier LockResource do not survive
// this.
void Store(ModuleResources& m, Resource resource) {
    for (auto& r : m.blocks)
        if (r->type == resource.type && r->name == resource.name && r->language == resource.language) {
            r->data = std::move(resource.data);
            r->make = std::move(resource.make);
            return;
        }
    m.blocks.push_back(std::make_unique<Resource>(std::move(resource)));
}

// A resource's data, made first where it is made when asked for.
std::vector<BYTE>& Data(HRSRC resource) {
    std::lock_guard guard(Lock());
    Resource& r = *reinterpret_cast<Resource*>(resource);
    if (r.make) {
        // Runs with the lock held, so two threads cannot both make the data. Clearing make
        // afterwards keeps later calls on the same bytes.
        r.data = r.make();
        r.make = nullptr;
    }
    return r.data;
}

std::vector<BYTE> BuildStringBlock(const ModuleResources& m, LANGID language, UINT block) {
    std::vector<BYTE> data;
    for (UINT index = 0; index < 16; ++index) {
        // Inverse of the id-to-block rule: block 7, index 4 gives (6 << 4) | 4 = 100. Blocks count
        // from 1, so block 1 holds ids 0 to 15.
        const UINT id = ((block - 1) << 4) | index;
        auto it = m.strings.find({language, id});
        const std::u16string empty;
        // A missing id still gets an entry of length 0; without it the strings after it would slip
        // to a lower index.
        const std::u16string& text = it != m.strings.end() ? it->second : empty;
        const auto length = static_cast<WORD>(std::min<std::size_t>(text.size(), 0xFFFF));
        const std::size_t at = data.size();
        data.resize(at + 2 + std::size_t{length} * 2);
        std::memcpy(data.data() + at, &length, 2);
        std::memcpy(data.data() + at + 2, text.data(), std::size_t{length} * 2);
    }
    return data;
}

} // namespace

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    std::lock_guard guard(Lock());
    return reinterpret_cast<HRSRC>(Find(module, type, name, false, language));
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    std::lock_guard guard(Lock());
    // Asking for neutral gives a neutral block rank 0, ahead of US English at 1 and the rest at 2.
    return reinterpret_cast<HRSRC>(Find(module, type, name, true, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (resource != nullptr)
        Data(resource);
    return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL data) {
    if (data == nullptr)
        return nullptr;
    // Points into the block's own vector, so it is good until the resource is replaced or its
    // module unregistered.
    return Data(reinterpret_cast<HRSRC>(data)).data();
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (resource == nullptr)
        return 0;
    return static_cast<DWORD>(Data(resource).size());
}

void RegisterResource(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language, std::vector<BYTE> data) {
    std::lock_guard guard(Lock());
    Store(Modules()[module], Resource{ResourceName(type), ResourceName(name), language, std::move(data), {}});
}

void RegisterResourceMaker(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language,
                           std::function<std::vector<BYTE>()> make) {
    std::lock_guard guard(Lock());
    Store(Modules()[module], Resource{ResourceName(type), ResourceName(name), language, {}, std::move(make)});
}

void RegisterStringTable(HMODULE module, std::span<const StringResource> entries) {
    std::lock_guard guard(Lock());
    ModuleResources& m = Modules()[module];
    // Collects each affected block once, so that it is rebuilt after all entries are in. The
    // rebuild reads m.strings, which also holds entries from earlier calls, so those stay in the
    // block.
    std::map<std::pair<LANGID, UINT>, bool> touched; // (language, block)
    for (const StringResource& e : entries) {
        if (e.id > 0xFFFF)
            continue; // not a 16-bit resource id
        m.strings[{e.language, e.id}] = std::u16string(e.text);
        touched[{e.language, ((e.id >> 4) + 1) & 0xFFFF}] = true;
    }
    for (const auto& [key, unused] : touched) {
        const auto [language, block] = key;
        Store(m, Resource{ResourceName(RT_STRING),
                          ResourceName(MAKEINTRESOURCEW(static_cast<WORD>(block))),
                          language,
                          BuildStringBlock(m, language, block),
                          {}});
    }
}

void UnregisterResources(HMODULE module) {
    std::lock_guard guard(Lock());
    // Destroys the blocks, so HRSRC, HGLOBAL and locked pointers of this module must not be used
    // afterwards.
    Modules().erase(module);
}
