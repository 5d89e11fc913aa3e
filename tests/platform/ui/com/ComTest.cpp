// ComTest.cpp: COM as the player uses it: BSTR and VARIANT basics, class
// ids, an in-process server registered in HKEY_CLASSES_ROOT and created by
// CoCreateInstance, its methods invoked through IDispatch with BSTRs going
// both ways, reference counts that balance, the server's own module state,
// and the errors of a missing class, library or CoInitialize.
#include <filesystem>
#include <string>
#include <thread>

#include "AfxTestSupport.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace {

// Runs a COM server library through its whole life from the client's side. The fixture writes the
// server's class id and ProgID to the registry and initialises COM for the thread; after that the
// tests create the object, look up its methods by name and invoke them with VARIANT arguments.
// Strings and interface pointers handed out belong to the test, which must free or release them.
// The count of live objects is used to show that nothing is left over.
const CLSID kCalcClsid = {0x6C1B3F0A, 0x2D4E, 0x4A5B, {0x9C, 0x8D, 0x7E, 0x6F, 0x5A, 0x4B, 0x3C, 0x2D}};
const char16_t kCalcClsidText[] = u"{6C1B3F0A-2D4E-4A5B-9C8D-7E6F5A4B3C2D}";

// The path is built from the running program's real location, so it does not depend on the current
// directory.
std::u16string ServerPath() {
    std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    return vell::FromUtf8(self + "/comserver.so");
}

// Creates the key if needed and writes its unnamed default value, the place where COM looks for a
// server path or a ProgID's class id. The size is given in bytes and includes the terminator: a
// text of 38 characters is stored as (38 + 1) * 2 = 78 bytes.
void SetDefault(const std::u16string& key, const std::u16string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  (DWORD)((value.size() + 1) * 2));
    RegCloseKey(k);
}

class ComTest : public ::testing::Test {
protected:
    // Checks first that the library file exists, so a missing build shows up as that and not as a
    // COM error. Two keys are then written: class id to library path, and ProgID to class id. The
    // CoInitializeEx here is paired with the CoUninitialize in TearDown.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(vell::ToUtf8(ServerPath())))
            << "comserver.so is built by tests/platform/ui/comserver next to the test programs";
        SetDefault(std::u16string(u"CLSID\\") + kCalcClsidText + u"\\InprocServer32", ServerPath());
        SetDefault(u"Vell.TestCalc\\CLSID", kCalcClsidText);
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    // The caller owns the one reference returned and must release it. A failure is only recorded
    // here and null comes back, so each test checks the pointer before using it.
    IDispatch* Create() {
        IDispatch* disp = nullptr;
        HRESULT hr = CoCreateInstance(kCalcClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                      reinterpret_cast<void**>(&disp));
        EXPECT_EQ(hr, S_OK) << std::hex << hr;
        return disp;
    }
    // Turns a method name into the number Invoke needs. A name that is not found fails the test at
    // this point.
    static DISPID Id(IDispatch* d, const char16_t* name) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = 0;
        EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << vell::ToUtf8(name);
        return id;
    }
    // Arguments in the caller's order (DISPPARAMS wants them reversed).
    static HRESULT Call(IDispatch* d, const char16_t* name, std::vector<VARIANT> args, VARIANT* result) {
        // For Add with 40 and 2 the array passed on is {2, 40}. The VARIANTs are copied bit by bit
        // and not cleared here, so a BSTR inside one still belongs to the caller and must stay
        // valid until the call returns.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, (UINT)reversed.size(), 0};
        UINT argErr = 0;
        return d->Invoke(Id(d, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr,
                         &argErr);
    }
    static VARIANT I4(LONG v) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_I4;
        x.lVal = v;
        return x;
    }
    // An out parameter: type is what p points to (VT_BSTR, VT_DISPATCH...).
    static VARIANT Out(VARTYPE type, void* p) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_BYREF | type;
        x.byref = p;
        return x;
    }
};

TEST_F(ComTest, BstrsCarryTheirLengthAndNullReadsAsEmpty) {
    const OLECHAR withNul[] = {u'a', 0, u'b'};
    BSTR b = SysAllocStringLen(withNul, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    // Three units of two bytes each; the embedded zero counts like any other character.
    EXPECT_EQ(SysStringByteLen(b), 6u);
    EXPECT_EQ(b[3], 0);  // terminated after its length too
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    // The call replaces the string b points to, so only the new one has to be freed.
    EXPECT_TRUE(SysReAllocString(&b, u"longer text"));
    EXPECT_EQ(SysStringLen(b), 11u);
    SysFreeString(b);
    SysFreeString(nullptr);

    VARIANT v, w;
    VariantInit(&v);
    VariantInit(&w);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"-42");
    ASSERT_EQ(VariantCopy(&w, &v), S_OK);
    EXPECT_NE(w.bstrVal, v.bstrVal);  // a deep copy
    // Source and destination are the same VARIANT: the text "-42" is converted in place and its
    // string is released along the way. v still has its own string, which is why it can be
    // reallocated below.
    ASSERT_EQ(VariantChangeType(&w, &w, 0, VT_I4), S_OK);
    EXPECT_EQ(w.lVal, -42);
    v.vt = VT_BSTR;
    SysReAllocString(&v.bstrVal, u"4x");
    // Text must be a number as a whole; the leading 4 in "4x" is not enough.
    EXPECT_EQ(VariantChangeType(&w, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    VariantClear(&v);
    VariantClear(&w);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST_F(ComTest, ClassIdsReadAndWriteInBothCases) {
    CLSID id{};
    ASSERT_EQ(CLSIDFromString(kCalcClsidText, &id), S_OK);
    EXPECT_TRUE(id == kCalcClsid);
    ASSERT_EQ(CLSIDFromString(u"{6c1b3f0a-2d4e-4a5b-9c8d-7e6f5a4b3c2d}", &id), S_OK);
    EXPECT_TRUE(id == kCalcClsid);
    OLECHAR text[40];
    // The text form has 38 characters, braces included, and the result counts the terminator too,
    // giving 39. A buffer of 38 is one short, so the next call returns 0.
    EXPECT_EQ(StringFromGUID2(kCalcClsid, text, 40), 39);
    EXPECT_EQ(std::u16string(text), std::u16string(kCalcClsidText));
    EXPECT_EQ(StringFromGUID2(kCalcClsid, text, 38), 0);
    ASSERT_EQ(CLSIDFromString(u"Vell.TestCalc", &id), S_OK);  // a ProgID
    EXPECT_TRUE(id == kCalcClsid);
    // Among these are an id one digit short, one with a character too many, one with a plus sign
    // in place of a hyphen, and a ProgID that is not registered. The id still holds a valid value
    // from the lines above, so the comparison with GUID_NULL shows that a failed call clears its
    // output.
    for (const char16_t* bad : {u"", u"{6C1B3F0A-2D4E-4A5B-9C8D-7E6F5A4B3C2}", u"{6C1B3F0A-2D4E-4A5B-9C8D-7E6F5A4B3C2DX}",
                                u"{6C1B3F0A+2D4E-4A5B-9C8D-7E6F5A4B3C2D}", u"No.Such.ProgId"}) {
        EXPECT_EQ(CLSIDFromString(bad, &id), CO_E_CLASSSTRING) << vell::ToUtf8(bad);
        EXPECT_TRUE(id == GUID_NULL);
    }
}

TEST_F(ComTest, ARegisteredServerIsCreatedAndItsMethodsInvoked) {
    IDispatch* calc = Create();
    ASSERT_NE(calc, nullptr);
    // The object was made inside the server library, yet the count read by the program includes
    // it.
    EXPECT_EQ(AfxOleLiveObjectCount(), 1);

    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(Call(calc, u"Add", {I4(40), I4(2)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 42);
    // Names are found without regard to case; a number in text converts.
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"5");
    // "5" is converted to the number 5 because Add declares its parameters as VT_I4, so the result
    // is 5 + 1 = 6.
    ASSERT_EQ(Call(calc, u"add", {text, I4(1)}, &result), S_OK);
    EXPECT_EQ(result.lVal, 6);

    // A BSTR in (the caller keeps and frees it), a new BSTR out (the caller frees it).
    SysReAllocString(&text.bstrVal, u"Ada");
    ASSERT_EQ(Call(calc, u"Greet", {text}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal, SysStringLen(result.bstrVal)), u"Hello, Ada!");
    // Greet's result is a new string owned by the test, so it is freed before result is used
    // again.
    VariantClear(&result);
    ASSERT_EQ(Call(calc, u"SetName", {text}, nullptr), S_OK);
    VariantClear(&text);  // the server kept a copy of its own
    ASSERT_EQ(Call(calc, u"NameLength", {}, &result), S_OK);
    EXPECT_EQ(result.lVal, 3);
    BSTR name = nullptr;
    // GetName has no return value; it writes a new BSTR through the pointer wrapped by Out, and
    // the test frees it.
    ASSERT_EQ(Call(calc, u"GetName", {Out(VT_BSTR, &name)}, nullptr), S_OK);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), u"Ada");
    SysFreeString(name);

    // Errors: wrong argument count, wrong type, unknown member and name.
    EXPECT_EQ(Call(calc, u"Add", {I4(1)}, &result), DISP_E_BADPARAMCOUNT);
    VARIANT unk;
    VariantInit(&unk);
    unk.vt = VT_UNKNOWN;
    // An interface pointer cannot be turned into the VT_I4 that Add asks for.
    EXPECT_EQ(Call(calc, u"Add", {I4(1), unk}, &result), DISP_E_TYPEMISMATCH);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The server's map uses the numbers 1 to 6, so 99 belongs to no method. Invoke is called
    // directly because Call would first look for a name.
    EXPECT_EQ(calc->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    LPOLESTR missing[] = {const_cast<LPOLESTR>(u"Subtract")};
    DISPID id = 0;
    EXPECT_EQ(calc->GetIDsOfNames(IID_NULL, missing, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    UINT count = 9;
    EXPECT_EQ(calc->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);

    // A return of 0 means this was the last reference. The live count must then drop to 0, which
    // shows that the calls above, the failed ones included, left no reference behind.
    EXPECT_EQ(calc->Release(), 0u);
    EXPECT_EQ(AfxOleLiveObjectCount(), 0);
}

TEST_F(ComTest, ReferenceCountsBalanceAcrossQueryInterfaceAndOutParameters) {
    IDispatch* calc = Create();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->AddRef(), 2u);
    EXPECT_EQ(calc->Release(), 1u);
    IUnknown* unk = nullptr;
    ASSERT_EQ(calc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
    IClassFactory* notHere = nullptr;
    // A refused interface sets the pointer to null and adds no reference, so it does not enter the
    // counts below.
    EXPECT_EQ(calc->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&notHere)), E_NOINTERFACE);
    EXPECT_EQ(notHere, nullptr);
    IDispatch* self = nullptr;
    ASSERT_EQ(Call(calc, u"GetSelf", {Out(VT_DISPATCH, &self)}, nullptr), S_OK);
    EXPECT_EQ(self, calc);
    // calc, unk and self each hold one reference.
    EXPECT_EQ(unk->Release(), 2u);
    EXPECT_EQ(self->Release(), 1u);
    EXPECT_EQ(AfxOleLiveObjectCount(), 1);
    EXPECT_EQ(calc->Release(), 0u);
    EXPECT_EQ(AfxOleLiveObjectCount(), 0);
    // The class object itself can be asked for and released.
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(kCalcClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    IUnknown* agg = nullptr;
    EXPECT_EQ(factory->CreateInstance(calc /*an outer object*/, IID_IUnknown, reinterpret_cast<void**>(&agg)),
              CLASS_E_NOAGGREGATION);
    factory->Release();
}

TEST_F(ComTest, TheServerUsesItsOwnStringsAndApplicationInsideItsModuleState) {
    IDispatch* calc = Create();  // loads the library
    ASSERT_NE(calc, nullptr);
    // GetModuleHandle only finds libraries that are already loaded, so the object has to be
    // created first.
    HMODULE server = GetModuleHandle(ServerPath().c_str());
    ASSERT_NE(server, nullptr);
    using Fn = int (*)(char16_t*, char16_t*, int);
    auto strings = reinterpret_cast<Fn>(GetProcAddress(server, "ServerStrings"));
    ASSERT_NE(strings, nullptr);
    char16_t own[64], callers[64];
    // The server loads string 7 twice, once in the caller's module state and once in its own, and
    // returns the two texts separately.
    ASSERT_EQ(strings(own, callers, 64), 1);
    EXPECT_EQ(std::u16string(own), u"from the server");
    EXPECT_EQ(std::u16string(callers), u"");  // the program has no string 7
    auto appState = reinterpret_cast<int (*)()>(GetProcAddress(server, "ServerAppState"));
    ASSERT_NE(appState, nullptr);
    // Each bit stands for one check made in the server, so the expected value is all four
    // together, 15.
    EXPECT_EQ(appState(), 1 | 2 | 4 | 8);
    calc->Release();
}

TEST_F(ComTest, MissingClassesLibrariesAndInitialisationFailWithTheirCodes) {
    // Starts as a non-null value so that the null check below proves the failed call cleared it.
    void* p = reinterpret_cast<void*>(1);
    CLSID unknown = kCalcClsid;
    // Changing the lowest bit turns 0x6C1B3F0A into 0x6C1B3F0B, a well-formed id that differs from
    // the registered one.
    unknown.Data1 ^= 1;
    OLECHAR text[40];
    StringFromGUID2(unknown, text, 40);
    RegDeleteKey(HKEY_CLASSES_ROOT, (std::u16string(u"CLSID\\") + text).c_str());
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &p), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(p, nullptr);
    SetDefault(std::u16string(u"CLSID\\") + text + u"\\InprocServer32", u"/nonexistent/server.so");
    // The class is now registered, so the lookup succeeds and the failure moves on to loading the
    // file, with a different code.
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &p), CO_E_DLLNOTFOUND);
    // This class is registered only under InprocServer32, so asking for a separate server process
    // finds nothing.
    EXPECT_EQ(CoCreateInstance(kCalcClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &p), REGDB_E_CLASSNOTREG);
    // Another thread without CoInitialize.
    HRESULT other = S_OK;
    // Initialisation belongs to a thread, so the one done in SetUp does not help here. The result
    // is read only after join, once the thread has finished writing it.
    std::thread t([&] {
        void* q = nullptr;
        other = CoCreateInstance(kCalcClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &q);
    });
    t.join();
    EXPECT_EQ(other, CO_E_NOTINITIALIZED);
    // S_FALSE still counts as a successful initialisation and needs its own CoUninitialize; the
    // one in TearDown pairs with the call in SetUp.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // counted: once more on this thread
    CoUninitialize();
}

}  // namespace
