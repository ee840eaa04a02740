// The library's objects through its exports: class factory, handler, reference counts, the
// two interface tables and the site.
#include "shellext/tests/extensionFixture.h"
#include "shellext/handlerIdentity.h"
#include "shellext/tests/testSite.h"

namespace lumera::shellext::testing {
namespace {

using namespace platform::com;

// Any id other than kHandlerClassId serves here; the export must refuse it before it looks at the
// interface asked for, which is a valid one.
constexpr CLSID kForeignClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

TEST_F(ExtensionTest, ClassObjectOnlyForTheHandlersClassAndAsAFactory)
{
    EXPECT_EQ(getClassObject_(kHandlerClassId, IID_IClassFactory, nullptr), E_INVALIDARG);

    // The out pointer starts non-null, so the check for nullptr proves that a refusal clears it
    // instead of leaving the caller's old value behind.
    void* object = this;
    EXPECT_EQ(getClassObject_(kForeignClass, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);

    object = this;
    EXPECT_EQ(getClassObject_(kHandlerClassId, IID_IContextMenu, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(canUnloadNow_(), S_OK) << "the refused factory is destroyed again";

    // A factory can also be asked for as plain IUnknown. Release returning 0 shows that the caller
    // got exactly one reference and that nothing else holds the factory.
    EXPECT_EQ(getClassObject_(kHandlerClassId, IID_IUnknown, &object), S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
}

TEST_F(ExtensionTest, FactoryAnswersForItsTwoInterfaces)
{
    IClassFactory* factory = createFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, nullptr), E_INVALIDARG);
    void* object = nullptr;
    // Both interfaces must give the same address, as COM callers compare IUnknown pointers to tell
    // whether two of them mean one object.
    ASSERT_EQ(factory->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, factory);
    ASSERT_EQ(factory->QueryInterface(IID_IClassFactory, &object), S_OK);
    EXPECT_EQ(object, factory);
    object = this;
    EXPECT_EQ(factory->QueryInterface(IID_IContextMenu, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // One reference from creation and two from the successful queries make 3, so AddRef gives 4.
    // The two refused queries took none, or the count would be higher.
    EXPECT_EQ(factory->AddRef(), 4u);
    EXPECT_EQ(factory->Release(), 3u);
    EXPECT_EQ(factory->Release(), 2u);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(ExtensionTest, CreateInstanceRefusals)
{
    IClassFactory* factory = createFactory();
    ASSERT_NE(factory, nullptr);
    // Serves only as a non-null outer object; it begins with the one reference that belongs to the
    // test.
    TestSite outer;
    void* object = this;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, nullptr), E_INVALIDARG);
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IContextMenu, &object), CLASS_E_NOAGGREGATION);
    // Still 1: refusing aggregation leaves no reference on the outer object.
    EXPECT_EQ(outer.references, 1);

    // Only the factory is alive: a handler refused for its interface is gone again.
    factory->Release();
    factory = createFactory();
    object = this;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    factory->Release();
    // The factory has just gone, so S_OK here means that the handler made for the refused query
    // went too; a leaked one would give S_FALSE.
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(ExtensionTest, CanUnloadOnlyWhenNoObjectIsAliveAndLocksDoNotCount)
{
    EXPECT_EQ(canUnloadNow_(), S_OK);
    IClassFactory* factory = createFactory();
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    // The lock is accepted but never undone in this test, so the final S_OK can only hold if locks
    // are left out of the count.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    void* handler = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &handler), S_OK);
    // Reaches 0 while the handler lives, so a handler holds no reference to the factory that made
    // it.
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(canUnloadNow_(), S_FALSE) << "the handler is alive";
    EXPECT_EQ(static_cast<IUnknown*>(handler)->Release(), 0u);
    EXPECT_EQ(canUnloadNow_(), S_OK) << "LockServer kept nothing";
}

TEST_F(ExtensionTest, HandlerHasTwoTablesInOneObjectWithOneCount)
{
    IContextMenu* menu = createHandler();
    ASSERT_NE(menu, nullptr);
    // The handler answers a null out pointer with E_POINTER, whereas the factory answers
    // E_INVALIDARG; the tests pin both codes.
    EXPECT_EQ(menu->QueryInterface(IID_IContextMenu, nullptr), E_POINTER);

    void* unknown = nullptr;
    ASSERT_EQ(menu->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, menu);
    void* withSite = nullptr;
    ASSERT_EQ(menu->QueryInterface(IID_IObjectWithSite, &withSite), S_OK);
    // The site's table follows the context menu's in the same object.
    EXPECT_EQ(static_cast<char*>(withSite) - reinterpret_cast<char*>(menu),
              static_cast<std::ptrdiff_t>(sizeof(void*)));
    // The query starts at the second table, so the handler has to find its way back to the start
    // of the object; an unadjusted pointer would differ from menu by one pointer size.
    void* back = nullptr;
    ASSERT_EQ(static_cast<IObjectWithSite*>(withSite)->QueryInterface(IID_IContextMenu, &back), S_OK);
    EXPECT_EQ(back, menu);

    void* other = this;
    EXPECT_EQ(menu->QueryInterface(IID_IDataObject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(menu->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);

    // One count serves both faces: 1 created + unknown + withSite + back.
    EXPECT_EQ(static_cast<IObjectWithSite*>(withSite)->AddRef(), 5u);
    EXPECT_EQ(static_cast<IObjectWithSite*>(withSite)->Release(), 4u);
    EXPECT_EQ(static_cast<IObjectWithSite*>(withSite)->Release(), 3u);
    // The count goes on from 3, where the releases through the site's table left it, which it
    // could not do if each table had its own count.
    EXPECT_EQ(menu->Release(), 2u);
    EXPECT_EQ(menu->Release(), 1u);
    // One reference is left, held through unknown, and that alone must keep the library loaded.
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), 0u);
}

TEST_F(ExtensionTest, SiteIsHeldUntilReplacedOrTheHandlerEnds)
{
    IContextMenu* menu = createHandler();
    ASSERT_NE(menu, nullptr);
    // The single menu->Release() below ends the handler, so this pointer carries no reference of
    // its own and must not be used after it.
    IObjectWithSite* withSite = siteFace(menu);

    void* site = this;
    EXPECT_EQ(withSite->GetSite(IID_IUnknown, nullptr), E_POINTER);
    // With no site set, GetSite fails by itself with E_FAIL and clears the out pointer.
    EXPECT_EQ(withSite->GetSite(IID_IUnknown, &site), E_FAIL);
    EXPECT_EQ(site, nullptr);

    TestSite first;
    TestSite second;
    ASSERT_EQ(withSite->SetSite(&first), S_OK);
    // One reference is the test's and one the handler's.
    EXPECT_EQ(first.references, 2);
    // GetSite passes the query to the site, which answers with its data object. The new reference
    // therefore counts on first.data, not on first, and is given back right after the check.
    ASSERT_EQ(withSite->GetSite(IID_IDataObject, &site), S_OK);
    EXPECT_EQ(site, static_cast<IDataObject*>(&first.data));
    static_cast<IUnknown*>(site)->Release();
    first.offersDataObject = false;
    EXPECT_EQ(withSite->GetSite(IID_IDataObject, &site), E_NOINTERFACE) << "the site's own answer";

    // Replacing the site moves the handler's reference: first falls from 2 to 1 and second rises
    // from 1 to 2.
    ASSERT_EQ(withSite->SetSite(&second), S_OK);
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(second.references, 2);
    ASSERT_EQ(withSite->SetSite(&second), S_OK) << "the same site again keeps one reference";
    EXPECT_EQ(second.references, 2);

    // Must come before the two sites leave scope, since the handler still holds a pointer to
    // second.
    menu->Release();
    EXPECT_EQ(second.references, 1) << "the handler's end releases its site";
    EXPECT_EQ(first.data.references, 1);
}

TEST_F(ExtensionTest, EntryPointAgreesToEveryNotification)
{
    // Windows gives up loading a library whose entry point returns FALSE for DLL_PROCESS_ATTACH,
    // so that answer matters most.
    for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        EXPECT_EQ(entryPoint_(nullptr, reason, nullptr), TRUE) << "reason " << reason;
    }
}

}  // namespace
}  // namespace lumera::shellext::testing
