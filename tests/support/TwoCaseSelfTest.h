#pragma once
// A self-test of two cases, "<name>::First" and "<name>::Second", as a module gives the host's test
// registry: the second fails with its text when the test is broken. It records the cases run.

#include <string>
#include <vector>

#include "host/com/ComObject.h"
#include "host/framework/Text.h"
#include "platform/vantrel/UnitTest.h"

namespace Vantrel::Testing {

class TwoCaseSelfTest : public ComObject<IUnitTest> {
public:
    // failure: the broken case's text; empty, none fails.
    TwoCaseSelfTest(std::u16string name, std::u16string failure)
        : mName(std::move(name)), mFailure(std::move(failure)) {}
    std::vector<LONG> runs;

    HRESULT GetTestCount(LONG* count) override {
        *count = 2;
        return S_OK;
    }
    HRESULT RunTest(LONG index) override {
        runs.push_back(index);
        mLast = index;
        return S_OK;
    }
    HRESULT GetTestName(LONG index, IAutoOvoString** name) override {
        *name = MakeString(mName + (index == 0 ? u"::First" : u"::Second"));
        return S_OK;
    }
    HRESULT GetResult(VARIANT_BOOL* passed, IAutoOvoString** message) override {
        const bool fails = !mFailure.empty() && mLast == 1;
        *passed = fails ? VARIANT_FALSE : VARIANT_TRUE;
        *message = MakeString(fails ? mFailure : u"");
        return S_OK;
    }
    HRESULT PrepareTests() override { return S_OK; }
    HRESULT GetOwner(IAutoOvoString** owner) override {
        *owner = nullptr;
        return S_OK;
    }
    HRESULT GetTestValue(LONG, double* value) override {
        *value = 60.0;
        return S_OK;
    }

private:
    void* find(REFIID iid) override { return iid == IID_IUnitTest ? static_cast<IUnitTest*>(this) : nullptr; }
    std::u16string mName;
    std::u16string mFailure;
    LONG mLast = -1;
};

} // namespace Vantrel::Testing
