#pragma once
// A view's link to a subject it follows (its step model, the host's document): attached while the
// link holds it, detached when it is reset or goes.

#include "platform/vantrel/Subject.h"
#include "platform/win32/com_ptr.h"

namespace Tarvik {

class SubjectLink {
public:
    SubjectLink() = default;
    SubjectLink(const SubjectLink&) = delete;
    SubjectLink& operator=(const SubjectLink&) = delete;
    ~SubjectLink() { Reset(); }

    // Follows subject (null: nothing) with observer, dropping what it followed before.
    void Follow(ISubject* subject, IObserver* observer) {
        Reset();
        if (subject == nullptr || observer == nullptr || FAILED(subject->Attach(observer)))
            return;
        mSubject = ComPtr<ISubject>(subject);
        mObserver = ComPtr<IObserver>(observer);
    }
    void Reset() {
        if (mSubject)
            mSubject->Detach(mObserver.Get());
        mSubject.Reset();
        mObserver.Reset();
    }

private:
    ComPtr<ISubject> mSubject;
    ComPtr<IObserver> mObserver;
};

} // namespace Tarvik
