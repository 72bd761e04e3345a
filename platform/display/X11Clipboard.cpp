/*
 * Runs the clipboard on a worker thread that alone uses the X connection between its start and its
 * join. Callers leave formats, reads and sync tickets in fields under mMutex, wake the worker
 * through a pipe, and wait on mDone with a time limit. The worker's loop turns that work into X
 * requests and handles the events that come back: they confirm ownership, answer other programs,
 * feed increments out and complete the read in progress. X11Clipboard itself forwards to the
 * worker, and for a read tries one target after another until an answer converts.
 */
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

#include "platform/display/ClipboardData.h"
#include "platform/display/XErrors.h"

namespace display {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = ClipboardBytes;

constexpr std::size_t kChunk = 256 * 1024; // larger data goes in increments

} // namespace

// Fields shared with callers are used under mMutex; those marked as the worker thread's own are
// used without it, so no caller may touch them. A Request crosses over: the worker fills its read
// without the lock, and the caller looks at it only after seeing done under the lock.
class X11Clipboard::Worker {
public:
    explicit Worker(::Display* connection) : mX(connection) {
        IgnoreErrorsOf(mX);
        // Non-blocking at both ends: the loop drains the pipe until a read fails, and a full pipe
        // must not hold up a caller in Wake. Without a pipe both ends are -1, which Wake and Loop
        // check for.
        if (pipe2(mWake, O_CLOEXEC | O_NONBLOCK) != 0)
            mWake[0] = mWake[1] = -1;
        // Never mapped: the window is there to own the selection and to receive properties.
        mWindow = XCreateSimpleWindow(mX, DefaultRootWindow(mX), 0, 0, 1, 1, 0, 0, 0);
        // Both taking the selection and receiving increments depend on PropertyNotify events for
        // this window.
        XSelectInput(mX, mWindow, PropertyChangeMask);
        mClipboard = Intern("CLIPBOARD");
        mTargets = Intern("TARGETS");
        mTimestamp = Intern("TIMESTAMP");
        mIncr = Intern("INCR");
        mStamp = Intern("_VANTREL_STAMP");
        mFetch = Intern("_VANTREL_CLIPBOARD");
        XFlush(mX);
        // Started last, because Loop uses the window and the atoms set above.
        mThread = std::thread([this] { Loop(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mMutex);
            mQuit = true;
        }
        // The worker may be asleep in poll with no timeout, so it must be woken to see mQuit. The
        // join comes before the X calls below, which keeps the connection to one thread at a time.
        Wake();
        mThread.join();
        XDestroyWindow(mX, mWindow);
        XCloseDisplay(mX);
        for (int fd : mWake)
            if (fd >= 0)
                close(fd);
    }

    // Returns once the selection is the worker's on the server (or after 500 ms): another program
    // that reads the clipboard as soon as the copy is made finds it there, as on Windows.
    void Set(std::vector<user::ClipboardFormat> formats) {
        std::unique_lock lock(mMutex);
        // A second Set before the worker wakes replaces the first one's formats. Ownership is
        // claimed here already, so Fetch refuses from now on, before the server has confirmed it.
        mNext = std::move(formats);
        mOwned = true;
        const std::uint64_t asked = ++mSetAsked;
        lock.unlock();
        Wake();
        lock.lock();
        // Tickets are compared with >=, so one taking can serve several copies: if copies 1 and 2
        // are both waiting, the worker takes only the formats of 2, sets mSetTaken to 2, and both
        // calls return.
        mDone.wait_for(lock, std::chrono::milliseconds(500),
                       [&] { return mSetTaken >= asked || !mOwned || mQuit; });
    }

    // Another program's copy reaches the worker as an event on its connection: a round trip there
    // first, so that a copy made just before is seen.
    bool Owned() {
        std::unique_lock lock(mMutex);
        // Only Set makes mOwned true, so when it is false there is nothing to ask the server.
        if (!mOwned || mQuit)
            return mOwned;
        const std::uint64_t asked = ++mSyncAsked;
        lock.unlock();
        Wake();
        lock.lock();
        // On a timeout the last known state is returned.
        mDone.wait_for(lock, std::chrono::milliseconds(500), [&] { return mSyncDone >= asked || mQuit; });
        return mOwned;
    }

    // Another owner's data of one target; the answer's type and format come back in type and format.
    std::optional<Bytes> Fetch(const std::string& target, std::string& type, int& format, int timeoutMs) {
        // Shared with the queue and the worker, so a caller that gives up can leave while the
        // worker still holds the request.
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
        // The worker ends the read at the deadline itself; the extra 200 ms let it report that.
        // With timeoutMs 1500 the caller waits up to 1700 ms.
        mDone.wait_until(lock, request->deadline + std::chrono::milliseconds(200),
                         [&] { return request->done; });
        if (!request->done) {
            request->abandoned = true; // the worker may still be reading it
            return std::nullopt;
        }
        type = request->read.Type();
        format = request->read.Format();
        return request->read.Data();
    }

private:
    struct Request {
        std::string target;
        Clock::time_point deadline;
        bool done = false;
        bool abandoned = false;
        SelectionRead read;
    };

    // An answer going out in increments.
    struct Transfer {
        // The requestor window and the property together identify a transfer when a deletion is
        // reported.
        Window requestor;
        ::Atom property;
        ::Atom type;
        Bytes data;
        std::size_t sent = 0;
    };

    ::Atom Intern(const char* name) { return XInternAtom(mX, name, False); }

    std::string Name(::Atom atom) {
        char* name = XGetAtomName(mX, atom);
        // Copied before XFree; an atom without a name gives an empty string.
        std::string out = name != nullptr ? name : "";
        if (name != nullptr)
            XFree(name);
        return out;
    }

    void Wake() {
        if (mWake[1] >= 0) {
            const char byte = 1;
            // A failed write is ignored: when the pipe is full, the bytes already in it will wake
            // the worker.
            [[maybe_unused]] const ssize_t n = write(mWake[1], &byte, 1);
        }
    }

    void Loop() {
        const int xfd = ConnectionNumber(mX);
        std::uint64_t synced = 0;
        for (;;) {
            // For poll, -1 waits without limit, which is right while no read is going on. A
            // deadline already past must therefore be clamped to 0, or its negative remainder
            // would also mean no limit.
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
            // XSync waits until the server has handled everything sent so far, so events it sent
            // earlier are in the queue by the time it returns. XFlush only sends.
            const bool syncing = sync > synced;
            if (syncing)
                XSync(mX, False);
            else
                XFlush(mX);
            // Round trips such as XInternAtom may already have moved events from the socket into
            // Xlib's queue. Poll would not see those and could sleep on them, so it is entered
            // only when the queue is empty.
            if (!syncing && XPending(mX) == 0) {
                pollfd fds[2] = {{xfd, POLLIN, 0}, {mWake[0], POLLIN, 0}};
                poll(fds, mWake[0] >= 0 ? 2 : 1, timeout);
                // The server went away (the desktop ends): Xlib would end the process on the next read.
                if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
                    std::lock_guard lock(mMutex);
                    mOwned = false;
                    // Ends the waits in Set and Owned, and keeps later Owned calls from waiting
                    // for a worker that is gone.
                    mQuit = true;
                    mDone.notify_all();
                    return;
                }
                if (mWake[0] >= 0 && (fds[1].revents & POLLIN) != 0) {
                    char drain[64];
                    // Emptied completely, or the next poll would return at once. Several wakes may
                    // collapse into one pass, as the work itself lies in the shared fields.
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
                // Published only after the queued events are handled, so a SelectionClear among
                // them has already changed mOwned when Owned wakes. Reaching ticket 5 also serves
                // tickets 1 to 4.
                mSyncDone = synced = sync;
                mDone.notify_all();
            }
            if (mCurrent && Clock::now() >= mCurrent->deadline)
                Finish(); // with no data
        }
    }

    // Under the lock: new formats to offer, and the next read when none is going on.
    void TakeRequests() {
        if (mNext) {
            mFormats = std::move(*mNext);
            mNext.reset();
            // Read under the same lock as the formats, so it is the number of exactly this copy.
            // The append below adds no data but still causes a PropertyNotify, and PropertyChanged
            // goes on from there.
            mStamped = mSetAsked;
            // The selection is taken with a server time: that of a change to a property of our window.
            XChangeProperty(mX, mWindow, mStamp, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
        }
        // One read at a time, because they all receive their answer in the same property, mFetch.
        while (!mCurrent && !mRequests.empty()) {
            mCurrent = mRequests.front();
            mRequests.pop_front();
            if (mCurrent->abandoned) {
                mCurrent.reset();
                continue;
            }
            // Clears what an earlier read may have left, so that it is not taken for this answer.
            XDeleteProperty(mX, mWindow, mFetch);
            XConvertSelection(mX, mClipboard, Intern(mCurrent->target.c_str()), mFetch, mWindow, CurrentTime);
        }
    }

    // The read going on is done: its request hears of it.
    void Finish() {
        std::lock_guard lock(mMutex);
        if (!mCurrent)
            return;
        // Set under the lock and after the last change to read, since the caller may use it as
        // soon as it sees done. The caller's own reference keeps the request alive after the
        // reset.
        mCurrent->done = true;
        mCurrent.reset();
        mDone.notify_all();
    }

    // The whole value of a property, deleted as it is read; none when it cannot be read.
    std::optional<PropertyValue> ReadProperty(Window window, ::Atom property) {
        PropertyValue value;
        ::Atom type = None;
        long offset = 0;
        for (;;) {
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            // Offset and length count 32-bit words whatever the format, so one call brings at most
            // 4 MiB; a 10 MiB value takes three passes. A property that does not exist is no
            // failure: type stays None and the value comes back empty.
            if (XGetWindowProperty(mX, window, property, offset, 1 << 20, False, AnyPropertyType, &type,
                                   &format, &items, &after, &data) != Success)
                return std::nullopt;
            const Bytes bytes = PropertyItemBytes(format, data, items);
            if (data != nullptr)
                XFree(data);
            value.bytes.insert(value.bytes.end(), bytes.begin(), bytes.end());
            value.format = format;
            offset += PropertyWords(format, items);
            if (after == 0)
                break;
        }
        // During an incremental read this deletion also tells the owner to put the next part, so
        // it must follow the last pass.
        XDeleteProperty(mX, window, property);
        value.type = type == None ? "" : Name(type);
        return value;
    }

    void Handle(XEvent& e) {
        switch (e.type) {
        case SelectionRequest:
            Answer(e.xselectionrequest);
            break;
        case SelectionClear:
            if (e.xselectionclear.selection == mClipboard) {
                std::lock_guard lock(mMutex);
                // With a newer copy waiting in mNext, the loss concerns the previous one, and the
                // selection is about to be taken again.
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
            // XSetSelectionOwner reports no result, and the server ignores a time older than the
            // last change of owner, so the outcome is asked for.
            const bool owner = XGetSelectionOwner(mX, mClipboard) == mWindow;
            std::lock_guard lock(mMutex);
            if (!owner)
                mOwned = false;
            // Counted as taken even when ownership failed, so that Set stops waiting.
            mSetTaken = std::max(mSetTaken, mStamped);
            mDone.notify_all();
            return;
        }
        // Only new values count as parts; the deletions made by ReadProperty arrive here too, with
        // the other state.
        if (p.window == mWindow && p.atom == mFetch && p.state == PropertyNewValue && mCurrent &&
            mCurrent->read.ReceivingParts()) {
            if (mCurrent->read.Part(ReadProperty(mWindow, mFetch)))
                Finish();
            return;
        }
        // A deletion by the requestor means that it has read the previous piece and wants the
        // next.
        if (p.state != PropertyDelete)
            return;
        for (auto it = mTransfers.begin(); it != mTransfers.end(); ++it) {
            if (it->requestor != p.window || it->property != p.atom)
                continue;
            // For 600 KiB, successive deletions send 256, 256 and 88 KiB, then 0 bytes. The empty
            // piece is what tells the requestor that the data is complete, so the transfer is
            // dropped only after it.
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
        // An INCR answer: the owner puts the parts as each one is deleted.
        if (mCurrent->read.Answered(s.property == None ? std::nullopt : ReadProperty(mWindow, s.property)))
            Finish();
    }

    void Answer(const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = r.display;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        // None tells the requestor that it was refused. It is replaced only where data was
        // written, and the reply goes out in either case, so the requestor is not left waiting.
        reply.property = None;
        const ::Atom property = r.property == None ? r.target : r.property; // clients of old
        bool owned = false;
        {
            std::lock_guard lock(mMutex);
            owned = mOwned;
        }
        if (r.selection == mClipboard && owned) {
            std::string type;
            if (r.target == mTargets) {
                // Xlib takes format 32 data as an array of longs, which Atom matches in size; the
                // time and the size below are longs for the same reason.
                std::vector<::Atom> targets;
                for (const std::string& target : OfferedTargets(mFormats))
                    targets.push_back(Intern(target.c_str()));
                XChangeProperty(mX, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(targets.data()),
                                static_cast<int>(targets.size()));
                reply.property = property;
            } else if (r.target == mTimestamp) {
                long time = static_cast<long>(mOwnTime);
                XChangeProperty(mX, r.requestor, property, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&time), 1);
                reply.property = property;
            } else if (std::optional<Bytes> data = OfferedData(mFormats, Name(r.target), type)) {
                if (data->size() > kChunk) {
                    // Selected before the INCR property is put, or the requestor's first deletion,
                    // which starts the transfer, could be missed.
                    XSelectInput(mX, r.requestor, PropertyChangeMask);
                    long size = static_cast<long>(data->size());
                    XChangeProperty(mX, r.requestor, property, mIncr, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(&size), 1);
                    mTransfers.push_back(
                        Transfer{r.requestor, property, Intern(type.c_str()), std::move(*data), 0});
                } else {
                    XChangeProperty(mX, r.requestor, property, Intern(type.c_str()), 8, PropModeReplace,
                                    data->data(), static_cast<int>(data->size()));
                }
                reply.property = property;
            }
        }
        // Sent after the property is written, so the data is in place when the requestor sees the
        // event.
        XSendEvent(mX, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(mX);
    }

    ::Display* mX;
    Window mWindow = 0;
    int mWake[2] = {-1, -1};
    ::Atom mClipboard, mTargets, mTimestamp, mIncr, mStamp, mFetch;
    std::thread mThread;

    mutable std::mutex mMutex;
    std::condition_variable mDone;
    std::uint64_t mSyncAsked = 0; // round trips asked for by Owned, and done by the worker
    std::uint64_t mSyncDone = 0;
    std::uint64_t mSetAsked = 0; // copies made by Set, and those whose selection the worker has taken
    std::uint64_t mSetTaken = 0;
    bool mQuit = false;
    bool mOwned = false;
    // Filled only between a Set and the worker's next pass.
    std::optional<std::vector<user::ClipboardFormat>> mNext;
    std::deque<std::shared_ptr<Request>> mRequests;

    // The worker thread's own.
    std::vector<user::ClipboardFormat> mFormats;
    Time mOwnTime = CurrentTime;
    std::uint64_t mStamped = 0; // the last copy whose formats the worker took
    std::vector<Transfer> mTransfers;
    std::shared_ptr<Request> mCurrent;
};

std::unique_ptr<X11Clipboard> X11Clipboard::Open() {
    ::Display* connection = XOpenDisplay(nullptr);
    // On success the worker takes over the connection and closes it in its destructor.
    if (connection == nullptr)
        return nullptr;
    return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::make_unique<Worker>(connection)));
}

X11Clipboard::X11Clipboard(std::unique_ptr<Worker> worker) : mWorker(std::move(worker)) {}

// Defined here because destroying the unique_ptr needs the complete Worker type.
X11Clipboard::~X11Clipboard() = default;

void X11Clipboard::Set(std::vector<user::ClipboardFormat> formats) {
    mWorker->Set(std::move(formats));
}

bool X11Clipboard::Owned() const {
    return mWorker->Owned();
}

std::optional<std::vector<std::uint8_t>> X11Clipboard::Get(const std::string& type, int timeoutMs) {
    // One deadline covers all the targets: if the first uses 400 of 1500 ms, the next gets 1100.
    // Once it has passed, each remaining target still gets 1 ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&] {
        return static_cast<int>(std::max<long long>(
            1, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    for (const std::string& target : ClipboardTargets(type)) {
        std::string answered;
        int format = 8;
        const std::optional<Bytes> data = mWorker->Fetch(target, answered, format, left());
        if (!data)
            continue;
        // An answer that does not convert is passed over like a missing one, and the next target
        // is tried.
        if (std::optional<Bytes> handed = ClipboardDataFor(type, answered, format, *data))
            return handed;
    }
    return std::nullopt;
}

} // namespace display
