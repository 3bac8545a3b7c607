#pragma once
// The data object an extension is handed for a tree node: every clipboard format it asks for,
// "ISM_SNAPIN_META_PATH" among them, gets the node's metabase path followed by "/". The loading
// call makes one for its node and releases it at its end; an extension that keeps a reference (to
// read the path when its page is initialised, say) keeps the object until it lets go.
#include <windows.h>
#include <objidl.h>

#include <Framework/ComObject.h>
#include <Framework/Handles.h>

#include <string>

namespace Orvane::Manager {

class CDataObjectImpl final : public Framework::ComObject<CDataObjectImpl, IDataObject> {
public:
    // path: the node's metabase path; null for the server level.
    explicit CDataObjectImpl(const std::wstring* path);
    // A new object for the path, with the caller's one reference; null when it cannot be made.
    static Framework::ComPtr<IDataObject> Create(const std::wstring* path) noexcept;

    const std::wstring& Text() const noexcept { return text_; }

    static const Framework::InterfaceEntry* InterfaceTable() noexcept;

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    // Writes the text and its terminator into the medium's global block; fails on a null or too
    // small block and on any medium but global memory.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** advise) override;

private:
    std::wstring text_;
};

}
