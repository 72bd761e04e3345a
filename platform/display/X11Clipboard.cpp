#include "platform/display/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/display/XErrors.h"

namespace display {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kChunk = 256 * 1024; // larger data goes in increments

bool IsText(const std::string& type) {
    return type == user::kClipboardText;
}

// UTF-8 as Latin-1 (STRING): characters beyond it become '?'.
Bytes Latin1(const Bytes& utf8) {
    Bytes out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint8_t b = utf8[i];
        std::uint32_t c = b;
        std::size_t n = 1;
        if (b >= 0xC0 && b < 0xE0 && i + 1 < utf8.size()) {
            c = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
            n = 2;
        } else if (b >= 0xE0 && b < 0xF0) {
            c = 0x100;
            n = 3;
        } else if (b >= 0xF0) {
            c = 0x100;
            n = 4;
        }
        out.push_back(c < 0x100 ? static_cast<std::uint8_t>(c) : '?');
        i += n;
    }
    return out;
}

Bytes Utf8FromLatin1(const Bytes& latin1) {
    Bytes out;
    for (std::uint8_t b : latin1) {
        if (b < 0x80) {
            out.push_back(b);
        } else {
            out.push_back(static_cast<std::uint8_t>(0xC0 | (b >> 6)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

} // namespace

class X11Clipboard::Worker {
public:
    explicit Worker(::Display* connection) : mX(connection) {
        IgnoreErrorsOf(mX);
        if (pipe2(mWake, O_CLOEXEC | O_NONBLOCK) != 0)
            mWake[0] = mWake[1] = -1;
        mWindow = XCreateSimpleWindow(mX, DefaultRootWindow(mX), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(mX, mWindow, PropertyChangeMask);
        mClipboard = Intern("CLIPBOARD");
        mTargets = Intern("TARGETS");
        mTimestamp = Intern("TIMESTAMP");
        mUtf8 = Intern("UTF8_STRING");
        mText = Intern("TEXT");
        mIncr = Intern("INCR");
        mStamp = Intern("_VANTREL_STAMP");
        mFetch = Intern("_VANTREL_CLIPBOARD");
        XFlush(mX);
        mThread = std::thread([this] { Loop(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mMutex);
            mQuit = true;
        }
        Wake();
        mThread.join();
        XDestroyWindow(mX, mWindow);
        XCloseDisplay(mX);
        for (int fd : mWake)
            if (fd >= 0)
                close(fd);
    }

    void Set(std::vector<user::ClipboardFormat> formats) {
        {
            std::lock_guard lock(mMutex);
            mNext = std::move(formats);
            mOwned = true;
        }
        Wake();
    }

    // Another program's copy reaches the worker as an event on its connection: a round trip there
    // first, so that a copy made just before is seen.
    bool Owned() {
        std::unique_lock lock(mMutex);
        if (!mOwned || mQuit)
            return mOwned;
        const std::uint64_t asked = ++mSyncAsked;
        lock.unlock();
        Wake();
        lock.lock();
        mDone.wait_for(lock, std::chrono::milliseconds(500), [&] { return mSyncDone >= asked || mQuit; });
        return mOwned;
    }

    // Another owner's data of one target; the target's type atom comes back in type.
    std::optional<Bytes> Fetch(const std::string& target, std::string& type, int timeoutMs) {
        auto request = std::make_shared<Request>();
        request->target = target;
        request->deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        {
            std::lock_guard lock(mMutex);
            if (mOwned)
                return std::nullopt;
            mRequests.push_back(request);
        }
        Wake();
        std::unique_lock lock(mMutex);
        mDone.wait_until(lock, request->deadline + std::chrono::milliseconds(200),
                         [&] { return request->done; });
        if (!request->done)
            request->abandoned = true;
        type = request->type;
        return request->done ? request->data : std::nullopt;
    }

private:
    struct Request {
        std::string target;
        Clock::time_point deadline;
        bool done = false;
        bool abandoned = false;
        std::optional<Bytes> data;
        std::string type;
    };

    // An answer going out in increments.
    struct Transfer {
        Window requestor;
        ::Atom property;
        ::Atom type;
        Bytes data;
        std::size_t sent = 0;
    };

    ::Atom Intern(const char* name) { return XInternAtom(mX, name, False); }

    std::string Name(::Atom atom) {
        char* name = XGetAtomName(mX, atom);
        std::string out = name != nullptr ? name : "";
        if (name != nullptr)
            XFree(name);
        return out;
    }

    void Wake() {
        if (mWake[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = write(mWake[1], &byte, 1);
        }
    }

    void Loop() {
        const int xfd = ConnectionNumber(mX);
        std::uint64_t synced = 0;
        for (;;) {
            int timeout = -1;
            std::uint64_t sync = 0;
            {
                std::lock_guard lock(mMutex);
                if (mQuit)
                    return;
                TakeRequests();
                sync = mSyncAsked;
                if (mCurrent)
                    timeout = static_cast<int>(
                        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   mCurrent->deadline - Clock::now())
                                                   .count()));
            }
            const bool syncing = sync > synced;
            if (syncing)
                XSync(mX, False);
            else
                XFlush(mX);
            if (!syncing && XPending(mX) == 0) {
                pollfd fds[2] = {{xfd, POLLIN, 0}, {mWake[0], POLLIN, 0}};
                poll(fds, mWake[0] >= 0 ? 2 : 1, timeout);
                // The server went away (the desktop ends): Xlib would end the process on the next read.
                if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
                    std::lock_guard lock(mMutex);
                    mOwned = false;
                    mQuit = true;
                    mDone.notify_all();
                    return;
                }
                if (mWake[0] >= 0 && (fds[1].revents & POLLIN) != 0) {
                    char drain[64];
                    while (read(mWake[0], drain, sizeof drain) > 0) {
                    }
                }
            }
            while (XPending(mX) > 0) {
                XEvent e;
                XNextEvent(mX, &e);
                Handle(e);
            }
            if (syncing) {
                std::lock_guard lock(mMutex);
                mSyncDone = synced = sync;
                mDone.notify_all();
            }
            if (mCurrent && Clock::now() >= mCurrent->deadline)
                Finish(std::nullopt, "");
        }
    }

    // Under the lock: new formats to offer, and the next read when none is going on.
    void TakeRequests() {
        if (mNext) {
            mFormats = std::move(*mNext);
            mNext.reset();
            // The selection is taken with a server time: that of a change to a property of our window.
            XChangeProperty(mX, mWindow, mStamp, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
        }
        while (!mCurrent && !mRequests.empty()) {
            mCurrent = mRequests.front();
            mRequests.pop_front();
            if (mCurrent->abandoned) {
                mCurrent.reset();
                continue;
            }
            mIncoming.clear();
            mReceivingIncrements = false;
            XDeleteProperty(mX, mWindow, mFetch);
            XConvertSelection(mX, mClipboard, Intern(mCurrent->target.c_str()), mFetch, mWindow, CurrentTime);
        }
    }

    void Finish(std::optional<Bytes> data, std::string type) {
        std::lock_guard lock(mMutex);
        if (!mCurrent)
            return;
        mCurrent->data = std::move(data);
        mCurrent->type = std::move(type);
        mCurrent->done = true;
        mCurrent.reset();
        mDone.notify_all();
    }

    // The whole value of a property, deleted as it is read.
    std::optional<Bytes> ReadProperty(Window window, ::Atom property, ::Atom& type) {
        Bytes out;
        long offset = 0;
        for (;;) {
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(mX, window, property, offset, 1 << 20, False, AnyPropertyType, &type,
                                   &format, &items, &after, &data) != Success)
                return std::nullopt;
            const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
            if (data != nullptr) {
                out.insert(out.end(), data, data + items * unit);
                XFree(data);
            }
            offset += static_cast<long>(items * unit / 4);
            if (after == 0)
                break;
        }
        XDeleteProperty(mX, window, property);
        return out;
    }

    void Handle(XEvent& e) {
        switch (e.type) {
        case SelectionRequest:
            Answer(e.xselectionrequest);
            break;
        case SelectionClear:
            if (e.xselectionclear.selection == mClipboard) {
                std::lock_guard lock(mMutex);
                if (!mNext)
                    mOwned = false;
            }
            break;
        case SelectionNotify:
            Received(e.xselection);
            break;
        case PropertyNotify:
            PropertyChanged(e.xproperty);
            break;
        default:
            break;
        }
    }

    void PropertyChanged(const XPropertyEvent& p) {
        if (p.window == mWindow && p.atom == mStamp && p.state == PropertyNewValue) {
            mOwnTime = p.time;
            XSetSelectionOwner(mX, mClipboard, mWindow, mOwnTime);
            if (XGetSelectionOwner(mX, mClipboard) != mWindow) {
                std::lock_guard lock(mMutex);
                mOwned = false;
            }
            return;
        }
        if (p.window == mWindow && p.atom == mFetch && p.state == PropertyNewValue && mReceivingIncrements) {
            ::Atom type = None;
            const std::optional<Bytes> chunk = ReadProperty(mWindow, mFetch, type);
            if (!chunk) {
                Finish(std::nullopt, "");
            } else if (chunk->empty()) {
                Finish(mIncoming, Name(type));
            } else {
                mIncoming.insert(mIncoming.end(), chunk->begin(), chunk->end());
            }
            return;
        }
        if (p.state != PropertyDelete)
            return;
        for (auto it = mTransfers.begin(); it != mTransfers.end(); ++it) {
            if (it->requestor != p.window || it->property != p.atom)
                continue;
            const std::size_t n = std::min(kChunk, it->data.size() - it->sent);
            XChangeProperty(mX, it->requestor, it->property, it->type, 8, PropModeReplace,
                            it->data.data() + it->sent, static_cast<int>(n));
            it->sent += n;
            if (n == 0) {
                XSelectInput(mX, it->requestor, NoEventMask);
                mTransfers.erase(it);
            }
            return;
        }
    }

    void Received(const XSelectionEvent& s) {
        // An answer to a read given up on may come late: it must answer the read going on.
        if (!mCurrent || s.requestor != mWindow || s.target != Intern(mCurrent->target.c_str()))
            return;
        if (s.property == None) {
            Finish(std::nullopt, "");
            return;
        }
        ::Atom type = None;
        std::optional<Bytes> data = ReadProperty(mWindow, s.property, type);
        if (data && type == mIncr) {
            mReceivingIncrements = true; // the owner sends the parts as we delete each one
            return;
        }
        Finish(std::move(data), type == None ? "" : Name(type));
    }

    // The bytes of a target we offer; none when we offer no such target.
    std::optional<Bytes> Offer(::Atom target) {
        const bool textTarget = target == mUtf8 || target == XA_STRING || target == mText;
        for (const user::ClipboardFormat& f : mFormats) {
            if (IsText(f.type) && textTarget)
                return target == XA_STRING ? Latin1(f.bytes) : f.bytes;
            if (Intern(f.type.c_str()) == target)
                return f.bytes;
        }
        return std::nullopt;
    }

    void Answer(const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = r.display;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        const ::Atom property = r.property == None ? r.target : r.property; // clients of old
        bool owned = false;
        {
            std::lock_guard lock(mMutex);
            owned = mOwned;
        }
        if (r.selection == mClipboard && owned) {
            if (r.target == mTargets) {
                std::vector<::Atom> targets{mTargets, mTimestamp};
                for (const user::ClipboardFormat& f : mFormats) {
                    targets.push_back(Intern(f.type.c_str()));
                    if (IsText(f.type))
                        targets.insert(targets.end(), {mUtf8, XA_STRING, mText});
                }
                XChangeProperty(mX, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(targets.data()),
                                static_cast<int>(targets.size()));
                reply.property = property;
            } else if (r.target == mTimestamp) {
                long time = static_cast<long>(mOwnTime);
                XChangeProperty(mX, r.requestor, property, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&time), 1);
                reply.property = property;
            } else if (std::optional<Bytes> data = Offer(r.target)) {
                const ::Atom type = r.target == mText ? mUtf8 : r.target;
                if (data->size() > kChunk) {
                    XSelectInput(mX, r.requestor, PropertyChangeMask);
                    long size = static_cast<long>(data->size());
                    XChangeProperty(mX, r.requestor, property, mIncr, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(&size), 1);
                    mTransfers.push_back(Transfer{r.requestor, property, type, std::move(*data), 0});
                } else {
                    XChangeProperty(mX, r.requestor, property, type, 8, PropModeReplace, data->data(),
                                    static_cast<int>(data->size()));
                }
                reply.property = property;
            }
        }
        XSendEvent(mX, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(mX);
    }

    ::Display* mX;
    Window mWindow = 0;
    int mWake[2] = {-1, -1};
    ::Atom mClipboard, mTargets, mTimestamp, mUtf8, mText, mIncr, mStamp, mFetch;
    std::thread mThread;

    mutable std::mutex mMutex;
    std::condition_variable mDone;
    std::uint64_t mSyncAsked = 0; // round trips asked for by Owned, and done by the worker
    std::uint64_t mSyncDone = 0;
    bool mQuit = false;
    bool mOwned = false;
    std::optional<std::vector<user::ClipboardFormat>> mNext;
    std::deque<std::shared_ptr<Request>> mRequests;

    // The worker thread's own.
    std::vector<user::ClipboardFormat> mFormats;
    Time mOwnTime = CurrentTime;
    std::vector<Transfer> mTransfers;
    std::shared_ptr<Request> mCurrent;
    Bytes mIncoming;
    bool mReceivingIncrements = false;
};

std::unique_ptr<X11Clipboard> X11Clipboard::Open() {
    ::Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr)
        return nullptr;
    return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::make_unique<Worker>(connection)));
}

X11Clipboard::X11Clipboard(std::unique_ptr<Worker> worker) : mWorker(std::move(worker)) {}

X11Clipboard::~X11Clipboard() = default;

void X11Clipboard::Set(std::vector<user::ClipboardFormat> formats) {
    mWorker->Set(std::move(formats));
}

bool X11Clipboard::Owned() const {
    return mWorker->Owned();
}

std::optional<std::vector<std::uint8_t>> X11Clipboard::Get(const std::string& type, int timeoutMs) {
    std::string got;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&] {
        return static_cast<int>(std::max<long long>(
            1, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    std::vector<std::string> wanted;
    if (IsText(type))
        wanted = {"UTF8_STRING", user::kClipboardText, "STRING"};
    else
        wanted = {type};
    for (const std::string& target : wanted) {
        std::optional<Bytes> data = mWorker->Fetch(target, got, left());
        if (!data || got.empty())
            continue;
        if (target == "STRING")
            return Utf8FromLatin1(*data);
        return data;
    }
    return std::nullopt;
}

} // namespace display
