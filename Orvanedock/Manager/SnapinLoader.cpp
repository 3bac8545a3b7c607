/*
 * Loads the property-sheet extensions that apply to one tree node. LoadSnapins makes a single data
 * object for the node and passes it to each list entry whose mask shares a bit with the node's
 * type. For such an entry, LoadOne creates the extension through COM and requires S_OK from both
 * QueryPagesFor and CreatePropertyPages; otherwise it throws SnapinLoaderException. LoadSnapins
 * catches every exception per entry, so the remaining entries are still tried, and it returns the
 * count of entries that passed both calls.
 */
#include "SnapinLoader.h"

#include "DataObject.h"
#include "SiteTreeNode.h"

#include <Framework/Handles.h>
#include <Framework/Format.h>

namespace Orvane::Util {

SnapinLoaderException::SnapinLoaderException(std::wstring message) : message_(std::move(message))
{
    // Longer messages are cut to kMessageMax characters.
    if (message_.size() > kMessageMax)
        message_.resize(kMessageMax);
}

}

namespace Orvane::Manager {

namespace {

void LoadOne(const CLSID& clsid, IDataObject* data, IPropertySheetCallback* callback)
{
    Framework::ComPtr<IExtendPropertySheet> extension;
    HRESULT result = ::CoCreateInstance(clsid, nullptr, Framework::kAnyServerContext, IID_IExtendPropertySheet,
                                        extension.ReceiveVoid());
    // A success code with a null pointer is treated as a failure too.
    if (FAILED(result) || !extension)
        throw Util::SnapinLoaderException(Framework::FormatText(
            L"LoadSnapins : CoCreateInstance for IExtendPropertySheet failed : %s\n",
            {Framework::HexText(static_cast<unsigned>(result))}));
    // S_FALSE counts as a refusal here as well.
    if (extension->QueryPagesFor(data) != S_OK)
        throw Util::SnapinLoaderException(L"LoadSnapins : QueryPagesFor failed or not S_OK was returned.\n");
    // Pages the extension added through the callback before this failure are not taken back, so
    // the callback can hold more pages than the count returned.
    if (extension->CreatePropertyPages(callback, 0, data) != S_OK)
        throw Util::SnapinLoaderException(L"LoadSnapins : CreatePropertyPages failed or not S_OK was returned.\n");
}

}

int LoadSnapins(const Orvanedock::SiteTreeNode& node, const SnapinList& list, IPropertySheetCallback* callback)
{
    // This call's reference goes at its end; an extension that took one of its own keeps the object.
    Framework::ComPtr<IDataObject> data = CDataObjectImpl::Create(&node.Item().metabasePath);
    // When the data object cannot be made, no extension is tried.
    if (!data)
        return 0;
    int loaded = 0;
    for (size_t index = 0; index < list.Count(); ++index) {
        // An entry with mask 0 never matches any node.
        if ((list.MaskAt(index) & node.Item().nodeType) == 0)
            continue;
        try {
            LoadOne(list.ClsidAt(index), data.Get(), callback);
            ++loaded;
        } catch (const Util::SnapinLoaderException&) {
            // An extension that cannot serve this node is left out without a word.
        } catch (...) {
        }
    }
    return loaded;
}

}
