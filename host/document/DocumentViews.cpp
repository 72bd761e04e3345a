/*
 * Keeps the host's record of the views a module opens, places and hides. ReadHostMessage copies a
 * message into a plain record, Handle applies that record to the list of views, and the tree and
 * view objects let the module walk the same list and show or hide its entries. Those objects refer
 * to the list by reference and index, so entries are marked closed and reused rather than erased.
 * They are usable only while the DocumentViews they came from lives.
 */
#include "host/document/DocumentViews.h"

#include <cstring>
#include <memory>

namespace Vantrel {

// Fills in what the message offers: a null message gives a default record, and one without data
// gives a record with no words.
HostMessageRecord ReadHostMessage(IMessage* message) {
    HostMessageRecord record;
    if (message == nullptr)
        return record;
    message->GetId(&record.id);
    message->GetFlags(&record.flags);
    if (const auto target = QueryInterfacePtr<IMessageTarget>(message, IID_IMessageTarget))
        target->GetTargetId(&record.targetId);
    const void* data = nullptr;
    if (FAILED(message->GetData(&data)) || data == nullptr)
        return record;
    DWORD codes = 0;
    std::memcpy(&codes, data, sizeof codes);
    // The first word holds one 4-bit code per argument, lowest first, and counts as a word itself.
    // Code 3 takes two words, 7 the size of a pointer, others one. For 0x131 that is 1 + 1 + 2 + 1
    // = 5 words. Reading stops once the codes left are zero.
    std::size_t words = 1;
    for (DWORD c = codes; c != 0; c >>= 4)
        words += (c & 0xF) == 3 ? 2 : (c & 0xF) == 7 ? sizeof(void*) / sizeof(DWORD) : 1;
    // The codes stay in words[0], so the arguments start at words[1].
    record.words.resize(words);
    std::memcpy(record.words.data(), data, words * sizeof(DWORD));
    return record;
}

namespace {

class Enumerator : public ComObject<IHostEnum> {
public:
    explicit Enumerator(std::vector<ComPtr<IUnknown>> items) : mItems(std::move(items)) {}
    void* find(REFIID iid) override { return iid == IID_IHostEnum ? static_cast<IHostEnum*>(this) : nullptr; }
    // Hands out one item a call, however many are asked for, with a reference of its own for the
    // caller. Past the end the answer is S_FALSE with a null item and a count of 0.
    HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) override {
        if (items == nullptr || count == 0)
            return E_POINTER;
        *items = nullptr;
        if (fetched != nullptr)
            *fetched = 0;
        if (mAt >= mItems.size())
            return S_FALSE;
        *items = ComPtr<IUnknown>(mItems[mAt++]).Detach();
        if (fetched != nullptr)
            *fetched = 1;
        return S_OK;
    }

private:
    std::vector<ComPtr<IUnknown>> mItems;
    std::size_t mAt = 0;
};

class ViewClass : public ComObject<IHostViewClass> {
public:
    explicit ViewClass(DWORD kind) : mKind(kind) {}
    void* find(REFIID iid) override {
        return iid == IID_IHostViewClass ? static_cast<IHostViewClass*>(this) : nullptr;
    }
    HRESULT GetKindId(DWORD* kind) override {
        if (kind == nullptr)
            return E_POINTER;
        *kind = mKind;
        return S_OK;
    }

private:
    DWORD mKind;
};

// A view object over the document's record of the view (index into its list).
class ViewObject : public ComObject<IHostTreeView> {
public:
    // The view is held by index because the list may move its entries when another view is opened.
    ViewObject(std::vector<HostView>& views, std::size_t index, const std::function<void(DWORD, bool)>& shown)
        : mViews(views), mIndex(index), mShown(shown) {}
    void* find(REFIID iid) override {
        return iid == IID_IHostTreeView ? static_cast<IHostTreeView*>(this) : nullptr;
    }
    HRESULT Show(WORD show) override {
        HostView& view = mViews[mIndex];
        view.shown = show != 0;
        // Counts each request to hide, even for a view already hidden.
        if (show == 0)
            ++view.hides;
        // The handler runs after the record is updated, so it sees the new state if it looks the
        // view up.
        if (mShown)
            mShown(view.kind, view.shown);
        return S_OK;
    }
    HRESULT GetViewClass(IHostViewClass** viewClass) override {
        if (viewClass == nullptr)
            return E_POINTER;
        *viewClass = new ViewClass(mViews[mIndex].kind);
        return S_OK;
    }

private:
    std::vector<HostView>& mViews;
    std::size_t mIndex;
    // Refers to the handler itself and not a copy, so one set after this object was made is still
    // called.
    const std::function<void(DWORD, bool)>& mShown;
};

} // namespace

// The root node: the floating views, and one child node with the panels.
class DocumentViews::Tree : public ComObject<IHostViewNode> {
public:
    Tree(std::vector<HostView>& views, bool panels, const std::function<void(DWORD, bool)>& shown)
        : mViews(views), mPanels(panels), mShown(shown) {}
    void* find(REFIID iid) override {
        return iid == IID_IHostViewNode ? static_cast<IHostViewNode*>(this) : nullptr;
    }
    HRESULT EnumChildren(IHostEnum** children) override {
        if (children == nullptr)
            return E_POINTER;
        std::vector<ComPtr<IUnknown>> items;
        // The root makes its panel node anew at each call; the panel node has no children, which
        // ends the tree at two levels.
        if (!mPanels)
            items.push_back(
                ComPtr<IUnknown>::Adopt(static_cast<IHostViewNode*>(new Tree(mViews, true, mShown))));
        *children = new Enumerator(std::move(items));
        return S_OK;
    }
    HRESULT EnumViews(IHostEnum** views) override {
        if (views == nullptr)
            return E_POINTER;
        std::vector<ComPtr<IUnknown>> items;
        // The selection is fixed at the time of the call: views opened later are not in an
        // enumerator already given out.
        for (std::size_t i = 0; i < mViews.size(); ++i)
            if (mViews[i].open && mViews[i].panel == mPanels)
                items.push_back(
                    ComPtr<IUnknown>::Adopt(static_cast<IHostTreeView*>(new ViewObject(mViews, i, mShown))));
        *views = new Enumerator(std::move(items));
        return S_OK;
    }
    std::vector<HostView>& Views() { return mViews; }

private:
    std::vector<HostView>& mViews;
    bool mPanels;
    const std::function<void(DWORD, bool)>& mShown;
};

// The tree stores references to the view list and the handler, so both see later changes without
// the tree being rebuilt.
DocumentViews::DocumentViews() : mTree(ComPtr<Tree>::Adopt(new Tree(mViews, false, mShowHandler))) {}

DocumentViews::~DocumentViews() = default;

const std::vector<HostView>& DocumentViews::Views() const {
    return mTree->Views();
}

// A closed view counts as absent although its entry remains. The pointer is good until Open adds
// an entry, which may move the list.
const HostView* DocumentViews::Find(DWORD kind) const {
    for (const HostView& view : mTree->Views())
        if (view.kind == kind && view.open)
            return &view;
    return nullptr;
}

// A view already open is left as it is, even when panel differs from how it was opened.
void DocumentViews::Open(DWORD kind, bool panel) {
    if (Find(kind) != nullptr)
        return;
    for (HostView& view : mTree->Views())
        if (view.kind == kind) {
            // Reopening starts the record afresh, counters and place included, but in the same
            // slot, so there is one entry per kind and indexes stay right. The open flag is not
            // set here: a new HostView has to start as open.
            view = HostView{};
            view.kind = kind;
            view.panel = panel;
            return;
        }
    HostView view;
    view.kind = kind;
    view.panel = panel;
    mTree->Views().push_back(view);
}

void DocumentViews::Close(DWORD kind) {
    for (HostView& view : mTree->Views())
        if (view.kind == kind) {
            view.open = false;
            view.shown = false;
        }
}

// The result says whether the message was recognised, not whether it changed anything.
bool DocumentViews::Handle(const HostMessageRecord& message) {
    if (message.id == kTileViewsMessage)
        return true;
    // Messages for views share the upper 16 bits of their id. Two words are the least that hold
    // the codes and the view's kind.
    if ((message.id >> 16) != (kOpenViewMessage >> 16) || message.words.size() < 2)
        return false;
    const DWORD kind = message.words[1];
    // Opens the view when it is first needed, so a message about a view not yet open creates it.
    // As a lambda it runs just where it is called, and a message too short to use creates nothing.
    const auto view = [&]() -> HostView& {
        Open(kind, message.id == kOpenPanelMessage);
        return const_cast<HostView&>(*Find(kind));
    };
    switch (message.id) {
    case kOpenViewMessage:
    case kOpenPanelMessage:
        // The first call opens the view if needed and the second finds it open, so a view newly
        // opened gets the count 1.
        ++view().opens;
        view().shown = true;
        return true;
    case kPlaceViewMessage:
        // Codes, kind and the four sides of the rectangle make six words. A shorter message is
        // still reported as handled but places nothing.
        if (message.words.size() >= 6) {
            HostView& placed = view();
            placed.rect = RECT{static_cast<LONG>(message.words[2]), static_cast<LONG>(message.words[3]),
                               static_cast<LONG>(message.words[4]), static_cast<LONG>(message.words[5])};
            placed.placed = true;
        }
        return true;
    case kViewStateMessage:
        if (message.words.size() >= 3)
            view().state = message.words[2];
        return true;
    case kViewCommandMessage:
        if (message.words.size() >= 3)
            view().systemCommand = message.words[2];
        return true;
    case kPanelActionMessage:
        // Just makes sure that the view exists; the action itself is not recorded.
        view();
        return true;
    default:
        return false;
    }
}

namespace {

// What the view service hands the module for the host's Analysis Manager, which the module passes back
// with its message to show it.
class AnalysisManagerView final : public ComObject<IUnknown> {
    // Names no interface of its own, as the object serves merely as a token to be passed back.
    void* find(REFIID) override { return nullptr; }
};

} // namespace

// Each call makes a new object, also for the same view, and a kind that is not open gives an empty
// pointer.
ComPtr<IUnknown> DocumentViews::FindView(DWORD kind) {
    if (kind == kAnalysisManagerViewKind)
        return ComPtr<IUnknown>::Adopt(new AnalysisManagerView);
    std::vector<HostView>& views = mTree->Views();
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i].kind == kind && views[i].open)
            return ComPtr<IUnknown>::Adopt(
                static_cast<IHostTreeView*>(new ViewObject(views, i, mShowHandler)));
    return {};
}

ComPtr<IUnknown> DocumentViews::ViewTree() {
    // Adds a reference to the one root node, so repeated calls give the same object.
    return ComPtr<IUnknown>(static_cast<IHostViewNode*>(mTree.Get()));
}

} // namespace Vantrel
