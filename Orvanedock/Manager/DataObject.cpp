/*
 * Serves a tree node's metabase path to extensions through IDataObject. The constructor fixes the
 * text once from the path, and Create wraps the framework's object creation, so a caller gets
 * either a pointer holding its one reference or null. GetDataHere is the only member that hands
 * out data: it ignores the requested format and copies the same text into the caller's
 * global-memory block. Every other IDataObject member answers E_NOTIMPL.
 */
#include "DataObject.h"

#include "DataObjectText.h"

#include <cstring>

namespace Orvane::Manager {

// text_ is set only here, so repeated GetDataHere calls write identical bytes.
CDataObjectImpl::CDataObjectImpl(const std::wstring* path) : text_(Orvanedock::DataObjectText(path))
{
}

Framework::ComPtr<IDataObject> CDataObjectImpl::Create(const std::wstring* path) noexcept
{
    Framework::ComPtr<IDataObject> data;
    // Reset turns a failed creation into null, which is the one failure signal callers test.
    if (FAILED(Framework::CreateComObject<CDataObjectImpl>(IID_IDataObject, data.ReceiveVoid(), path)))
        data.Reset();
    return data;
}

const Framework::InterfaceEntry* CDataObjectImpl::InterfaceTable() noexcept
{
    // Only IDataObject is listed, and the null pair ends the table, so a query for IStream is
    // refused.
    static const Framework::InterfaceEntry table[] = {
        Framework::InterfaceOf<CDataObjectImpl, IDataObject>(IID_IDataObject), {nullptr, nullptr}};
    return table;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::GetDataHere(FORMATETC*, STGMEDIUM* medium)
{
    // Each refusal below returns before the block is locked, so a refused block keeps its contents
    // byte for byte.
    if (!medium)
        return E_POINTER;
    if (medium->tymed != TYMED_HGLOBAL)
        return DV_E_TYMED;
    if (!medium->hGlobal)
        return E_INVALIDARG;
    if (text_.empty())
        return E_UNEXPECTED;
    // For "/LM/W3SVC/1/ROOT/" (17 characters), needed is 18 * 2 = 36 bytes, so a 34-byte block
    // gets STG_E_MEDIUMFULL.
    const size_t needed = (text_.size() + 1) * sizeof(wchar_t);
    const size_t size = ::GlobalSize(medium->hGlobal);
    if (size < needed)
        return STG_E_MEDIUMFULL;
    void* block = ::GlobalLock(medium->hGlobal);
    if (!block)
        return E_OUTOFMEMORY;
    // The text and its terminator; the rest of the receiver's 512 bytes is cleared, never past the block.
    const size_t cleared = size < Orvanedock::kDataObjectChars * sizeof(wchar_t) ? size
                                                                                : Orvanedock::kDataObjectChars * sizeof(wchar_t);
    std::memset(block, 0, cleared);
    std::memcpy(block, text_.c_str(), needed);
    ::GlobalUnlock(medium->hGlobal);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::GetData(FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::QueryGetData(FORMATETC*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::SetData(FORMATETC*, STGMEDIUM*, BOOL)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::EnumFormatEtc(DWORD, IEnumFORMATETC**)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::DUnadvise(DWORD)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CDataObjectImpl::EnumDAdvise(IEnumSTATDATA**)
{
    return E_NOTIMPL;
}

}
