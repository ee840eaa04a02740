#pragma once
// Services of the device's COM layer that both sides of an interface use: the memory blocks that
// cross it (a data medium's HGLOBAL, allocated by one side and freed by the other), dropped-file
// blocks, class identifiers as text, and the menu that a context-menu handler fills.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Com.h"

namespace lumera::platform::com {

// A zero-filled block; null when memory runs out.
HGLOBAL allocateMemoryBlock(std::size_t size);
// Frees a block from allocateMemoryBlock, whichever side allocated it; null is allowed.
void freeMemoryBlock(HGLOBAL block);

// A CF_HDROP block (DROPFILES, then the zero-terminated UTF-16 paths and an empty one); null
// when memory runs out.
HGLOBAL createDropFilesBlock(const std::vector<std::u16string>& paths);

// "{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}"; parsing ignores letter case.
std::u16string guidText(const GUID& guid);
std::optional<GUID> parseGuid(std::u16string_view text);

// The reference count of a COM object. It starts at one, the creator's reference, so an object
// handed out through QueryInterface is created, queried and then released by its creator; the
// Release that brings the count to zero deletes the object.
class ReferenceCount {
public:
    ULONG add() { return ++count_; }
    template <class Object>
    ULONG release(Object* object)
    {
        const ULONG count = --count_;
        if (count == 0) {
            delete object;
        }
        return count;
    }

private:
    std::atomic<ULONG> count_{1};
};

// Hands the new object out through QueryInterface and drops the creator's reference: the object
// lives on as the caller's, or is deleted when it does not offer the interface.
template <class Object>
HRESULT handOut(Object* object, REFIID iid, void** result)
{
    const HRESULT status = object->QueryInterface(iid, result);
    object->Release();
    return status;
}

// A data object that only hands out data: the methods it does not offer answer E_NOTIMPL.
// Derived classes give IUnknown's three and GetData.
class DataObjectBase : public IDataObject {
public:
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, void**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(void**) override { return E_NOTIMPL; }
};

// A context menu. HMENU is a PopupMenu*; handlers reach it only through insertMenu, so the
// host's own implementation of insertItem runs, whichever library calls.
class PopupMenu {
public:
    struct Item {
        UINT commandId;
        std::u16string text;
    };

    virtual ~PopupMenu() = default;
    // Inserts before the item at position, or at the end when position is past it.
    virtual bool insertItem(UINT position, UINT commandId, std::u16string_view text);

    HMENU handle() { return this; }
    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
};

// The device's menu-insertion call, by position only (MF_BYPOSITION with MF_STRING); text is
// zero-terminated. FALSE for a null menu or text, or other flags.
BOOL insertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR commandId, const char16_t* text);

}  // namespace lumera::platform::com
