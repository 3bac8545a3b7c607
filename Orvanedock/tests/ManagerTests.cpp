// The property sheet host: the data object's answer, snap-in discovery over registry entries
// written the way an extension writes them, and the loading of real extensions through COM.
#include "DataObject.h"
#include "ExtensionRegistration.h"
#include "SiteNodeType.h"
#include "SiteTreeNode.h"
#include "SnapinDiscovery.h"
#include "SnapinLoader.h"
#include "SnapinPropertySheet.h"
#include "extension/TestExtension.h"

#include <Framework/ComObject.h>
#include <Framework/GuidText.h>
#include <Framework/Handles.h>
#include <Framework/Registry.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Orvane;
using namespace OrvanedockTest;

namespace {

// ---- data object ----

std::wstring BlockText(HGLOBAL block)
{
    Framework::GlobalLocked<wchar_t> text(block);
    // wcsnlen stops at the block's size, so a block without a terminator is not read past its end.
    return std::wstring(text.Get(), wcsnlen(text.Get(), ::GlobalSize(block) / sizeof(wchar_t)));
}

TEST(DataObject, WritesThePathWithinTheBlockForEveryFormat)
{
    const std::wstring root = L"/LM/W3SVC/";
    Framework::ComPtr<IDataObject> data = Manager::CDataObjectImpl::Create(&root);
    ASSERT_TRUE(data);
    // The third value is an arbitrary format number; the object ignores the format, so all three
    // must give the same bytes.
    const CLIPFORMAT formats[] = {static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"ISM_SNAPIN_META_PATH")),
                                  CF_TEXT, static_cast<CLIPFORMAT>(0xC123)};
    std::vector<std::vector<unsigned char>> answers;
    for (CLIPFORMAT format : formats) {
        // A block larger than the receiver's 512 bytes: nothing past them is touched.
        Framework::ScopedGlobal block(::GlobalAlloc(GMEM_FIXED, 600));
        // The 0xCC fill shows every byte the object writes or clears.
        std::memset(block.Get(), 0xCC, 600);
        FORMATETC description{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block.Get();
        ASSERT_EQ(S_OK, data->GetDataHere(&description, &medium)) << format;
        // The root path already ends in "/", and the object appends another.
        EXPECT_EQ(L"/LM/W3SVC//", BlockText(block.Get()));
        const auto* bytes = static_cast<const unsigned char*>(block.Get());
        // Only the first 512 bytes are compared, which covers the text and its cleared tail.
        answers.emplace_back(bytes, bytes + 512);
        // The clearing stops at 512 bytes, so the block's last 88 bytes keep their fill.
        EXPECT_EQ(0xCC, bytes[512]);
        EXPECT_EQ(0xCC, bytes[599]);
    }
    // Equal bytes, including the zeroed tail, confirm that the format plays no part in the answer.
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0], answers[2]);
}

TEST(DataObject, RefusesMediaItCannotFillAndNeverSucceedsWithoutWriting)
{
    const std::wstring site = L"/LM/W3SVC/1/ROOT";
    Framework::ComPtr<IDataObject> data = Manager::CDataObjectImpl::Create(&site);
    ASSERT_TRUE(data);
    FORMATETC description{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // A null medium is refused before any other check.
    EXPECT_EQ(E_POINTER, data->GetDataHere(&description, nullptr));

    // The path is 16 characters; with the appended "/" and the terminator it takes 18 * 2 = 36
    // bytes, so 34 bytes is one character short.
    struct Case {
        const char* what;
        DWORD tymed;
        SIZE_T bytes; // 0: no block
        HRESULT expected;
    } cases[] = {
        {"stream medium", TYMED_ISTREAM, 512, DV_E_TYMED},
        {"null block", TYMED_HGLOBAL, 0, E_INVALIDARG},
        {"block too small for path and terminator", TYMED_HGLOBAL, 2 * 17, STG_E_MEDIUMFULL},
        {"exactly the path and terminator", TYMED_HGLOBAL, 2 * 18, S_OK},
    };
    for (const Case& c : cases) {
        // A size of 0 leaves the medium's handle null.
        Framework::ScopedGlobal block(c.bytes ? ::GlobalAlloc(GMEM_FIXED, c.bytes) : nullptr);
        if (block)
            std::memset(block.Get(), 0xCC, c.bytes);
        STGMEDIUM medium{};
        medium.tymed = c.tymed;
        medium.hGlobal = block.Get();
        EXPECT_EQ(c.expected, data->GetDataHere(&description, &medium)) << c.what;
        if (block) {
            const auto* bytes = static_cast<const unsigned char*>(block.Get());
            if (c.expected == S_OK)
                EXPECT_EQ(L"/LM/W3SVC/1/ROOT/", BlockText(block.Get())) << c.what;
            else
                EXPECT_EQ(0xCC, bytes[0]) << c.what << ": a refused block is left as it was";
        }
    }
    Framework::ComPtr<IDataObject> same;
    EXPECT_EQ(S_OK, data.QueryInterface(IID_IDataObject, same));
    // Querying the same interface returns the same object.
    EXPECT_EQ(data.Get(), same.Get());
    Framework::ComPtr<IStream> stream;
    EXPECT_EQ(E_NOINTERFACE, data.QueryInterface(IID_IStream, stream));
    EXPECT_FALSE(stream);
    EXPECT_EQ(E_NOTIMPL, data->GetData(&description, nullptr));
}

// ---- discovery ----

// A private copy of the keys below HKCU, so that the test touches nobody's MMC registration.
class PrivateMmcRoot {
public:
    PrivateMmcRoot()
    {
        // The process id in the path keeps concurrent test processes from sharing keys.
        path_ = L"Software\\OrvanedockTests\\Discovery" + std::to_wstring(::GetCurrentProcessId());
        key_.Create(HKEY_CURRENT_USER, path_);
    }
    ~PrivateMmcRoot()
    {
        // The handle is closed before the tree it belongs to is deleted.
        key_.Close();
        Framework::DeleteKeyTree(HKEY_CURRENT_USER, path_);
    }
    HKEY Get() const { return key_.Get(); }
    void SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value)
    {
        Framework::RegistryKey k;
        // An ASSERT in a void helper returns only from the helper, and the calling test carries
        // on.
        ASSERT_EQ(ERROR_SUCCESS, k.Create(key_.Get(), key));
        ASSERT_EQ(ERROR_SUCCESS, k.SetString(name, value));
    }
    void SetBinary(const std::wstring& key, const wchar_t* name, size_t bytes)
    {
        Framework::RegistryKey k;
        ASSERT_EQ(ERROR_SUCCESS, k.Create(key_.Get(), key));
        std::vector<BYTE> data(bytes, 0x41);
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(k.Get(), name, 0, REG_BINARY, data.data(), static_cast<DWORD>(bytes)));
    }
    void SetRaw(const std::wstring& key, const wchar_t* name, DWORD type, const std::vector<wchar_t>& data)
    {
        Framework::RegistryKey k;
        ASSERT_EQ(ERROR_SUCCESS, k.Create(key_.Get(), key));
        // The size is the vector's length in bytes with no terminator added, so the value holds
        // exactly the given characters.
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(k.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                                  static_cast<DWORD>(data.size() * sizeof(wchar_t))));
    }
    // The value is named by the class id and stored under the node type's PropertySheet extensions
    // key.
    void Register(const std::wstring& clsid, int nodeType, const std::wstring& data = L"Extension")
    {
        SetString(std::wstring(L"SOFTWARE\\Microsoft\\MMC\\NodeTypes\\") + NodeTypeText(nodeType) +
                      L"\\Extensions\\PropertySheet",
                  clsid.c_str(), data);
    }

private:
    std::wstring path_;
    Framework::RegistryKey key_;
};

const std::wstring kSnapins = L"SOFTWARE\\Microsoft\\MMC\\SnapIns\\";

// Expected outcome: a is listed; b and c are left out because Provider must match exactly; d is
// listed despite earlier and oversized values; e is listed with mask 0; f has no Provider;
// NotAClass names no class. That gives three entries.
TEST(SnapinDiscovery, MakersSnapinsWithTheNodeTypesTheyExtend)
{
    PrivateMmcRoot mmc;
    const std::wstring a = L"{11111111-0000-0000-0000-00000000000A}";
    const std::wstring b = L"{11111111-0000-0000-0000-00000000000B}";
    const std::wstring c = L"{11111111-0000-0000-0000-00000000000C}";
    const std::wstring d = L"{11111111-0000-0000-0000-00000000000D}";
    const std::wstring e = L"{11111111-0000-0000-0000-00000000000E}";
    const std::wstring f = L"{11111111-0000-0000-0000-00000000000F}";
    // a: the maker's, for the root only.
    mmc.SetString(kSnapins + a, L"Provider", L"Orvane");
    mmc.Register(a, 4);
    // b, c: another letter case or a further character is another maker.
    mmc.SetString(kSnapins + b, L"Provider", L"orvane");
    mmc.Register(b, 4);
    mmc.SetString(kSnapins + c, L"Provider", L"Orvane ");
    mmc.Register(c, 4);
    // d: "Provider" after other values, one of them longer than 512 bytes; for the virtual directory
    // and physical folder types, while no snap-in at all extends web sites.
    mmc.SetString(kSnapins + d, L"About", L"{00000000-0000-0000-0000-000000000000}");
    mmc.SetBinary(kSnapins + d, L"Big", 2000);
    mmc.SetString(kSnapins + d, L"NameString", std::wstring(400, L'n'));
    mmc.SetString(kSnapins + d, L"Provider", L"Orvane");
    mmc.Register(d, 16);
    mmc.Register(d, 64);
    // e: the maker's, but its registration's data does not fit 255 bytes: no node type.
    mmc.SetString(kSnapins + e, L"Provider", L"Orvane");
    mmc.Register(e, 4, std::wstring(200, L'x'));
    // f: no Provider at all.
    mmc.SetString(kSnapins + f, L"NameString", L"f");
    mmc.Register(f, 4);
    // A key that names no class.
    mmc.SetString(kSnapins + L"NotAClass", L"Provider", L"Orvane");

    Manager::SnapinList list;
    ASSERT_EQ(3u, Manager::DiscoverSnapins(list, mmc.Get()));
    std::vector<std::pair<std::wstring, int>> found;
    for (size_t i = 0; i < list.Count(); ++i)
        found.emplace_back(Framework::GuidText(list.ClsidAt(i)), list.MaskAt(i));
    const std::vector<std::pair<std::wstring, int>> expected = {
        {a, 4},
        {d, Orvanedock::kNodeVirtualDirectory | Orvanedock::kNodeApplication | Orvanedock::kNodePhysicalDirectory},
        {e, 0},
    };
    EXPECT_EQ(expected, found);
    // Reading past the count gives GUID_NULL and mask 0 rather than failing.
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, list.ClsidAt(3)));
    EXPECT_EQ(0, list.MaskAt(3));

    // Read once: a later call keeps the list even after the entries are gone.
    Framework::DeleteKeyTree(mmc.Get(), L"SOFTWARE");
    // The filled list keeps its three entries after the keys are gone, while a fresh list finds
    // nothing.
    EXPECT_EQ(3u, Manager::DiscoverSnapins(list, mmc.Get()));
    Manager::SnapinList fresh;
    EXPECT_EQ(0u, Manager::DiscoverSnapins(fresh, mmc.Get()));
}

TEST(SnapinDiscovery, ProviderValueIsNamedExactlyAndReadWithinItsDataBuffer)
{
    PrivateMmcRoot mmc;
    const std::wstring upper = L"{22222222-0000-0000-0000-000000000001}";
    const std::wstring padded = L"{22222222-0000-0000-0000-000000000002}";
    const std::wstring binary = L"{22222222-0000-0000-0000-000000000003}";
    const std::wstring unterminated = L"{22222222-0000-0000-0000-000000000004}";
    const std::wstring fits = L"{22222222-0000-0000-0000-000000000005}";
    const std::vector<wchar_t> maker = {L'O', L'r', L'v', L'a', L'n', L'e'};
    // The value's name in another letter case is another value.
    mmc.SetString(kSnapins + upper, L"PROVIDER", L"Orvane");
    // "Orvane" and its terminator, then more data than the 512 bytes read of a value.
    std::vector<wchar_t> long_data = maker;
    // 300 characters is 600 bytes, more than the 512 bytes read from a value.
    long_data.resize(300, L'\0');
    mmc.SetRaw(kSnapins + padded, L"Provider", REG_SZ, long_data);
    // The right bytes, but not text.
    std::vector<wchar_t> terminated = maker;
    terminated.push_back(L'\0');
    mmc.SetRaw(kSnapins + binary, L"Provider", REG_BINARY, terminated);
    // Text stored without its terminator ends at its stored end; padding within 512 bytes is read.
    mmc.SetRaw(kSnapins + unterminated, L"Provider", REG_SZ, maker);
    std::vector<wchar_t> short_padding = terminated;
    // 256 characters is exactly 512 bytes, so the padding fits the read.
    short_padding.resize(256, L'\0');
    mmc.SetRaw(kSnapins + fits, L"Provider", REG_SZ, short_padding);
    for (const std::wstring* clsid : {&upper, &padded, &binary, &unterminated, &fits})
        mmc.Register(*clsid, 4);

    struct Case {
        const std::wstring& key;
        bool listed;
    } cases[] = {{upper, false}, {padded, false}, {binary, false}, {unterminated, true}, {fits, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.listed, Manager::HasProviderValue(mmc.Get(), c.key)) << std::string(c.key.begin(), c.key.end());
    Manager::SnapinList list;
    // Only unterminated and fits are listed.
    EXPECT_EQ(2u, Manager::DiscoverSnapins(list, mmc.Get()));
}

// ---- loading ----

// Collects the pages that extensions add, as the frame's callback does.
class PageCollector : public Framework::UncountedComObject<PageCollector, IPropertySheetCallback> {
public:
    std::vector<HPROPSHEETPAGE> pages;
    // Pages never handed to a sheet are destroyed here; a test that gives its pages to a sheet
    // must clear the vector first.
    ~PageCollector()
    {
        for (HPROPSHEETPAGE page : pages)
            ::DestroyPropertySheetPage(page);
    }
    static const Framework::InterfaceEntry* InterfaceTable() noexcept
    {
        static const Framework::InterfaceEntry table[] = {
            Framework::InterfaceOf<PageCollector, IPropertySheetCallback>(IID_IPropertySheetCallback), {nullptr, nullptr}};
        return table;
    }
    HRESULT STDMETHODCALLTYPE AddPage(HPROPSHEETPAGE page) override
    {
        pages.push_back(page);
        return S_OK;
    }
    // Removing pages is not supported.
    HRESULT STDMETHODCALLTYPE RemovePage(HPROPSHEETPAGE) override { return E_NOTIMPL; }
};

struct LoaderFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the registry root and the context go before COM
    // is uninitialised.
    Framework::ComInitialization com;
    PrivateMmcRoot mmc;
    Orvanedock::SiteTreeContext context;

    std::wstring LastPath()
    {
        // GetModuleHandleW finds only a module already loaded by COM; it never loads the
        // extension.
        HMODULE extension = ::GetModuleHandleW(L"OrvanedockTestExtension.dll");
        if (!extension)
            return L"(not loaded)";
        using LastPathFunction = const wchar_t* (*)();
        // The cast goes through void* to turn the FARPROC into the export's real type.
        auto last = reinterpret_cast<LastPathFunction>(reinterpret_cast<void*>(::GetProcAddress(extension, "TestExtensionLastPath")));
        return last ? last() : L"(no export)";
    }
};

TEST_F(LoaderFixture, ExtensionsForTheNodesTypeAddPagesAndFailuresAreSkipped)
{
    const std::wstring dll = TestExtensionPath();
    ExtensionRegistration page(mmc.Get(), kPageExtension, dll, L"Orvane", {4});
    ExtensionRegistration refusing(mmc.Get(), kRefusingExtension, dll, L"Orvane", {4});
    ExtensionRegistration failing(mmc.Get(), kFailingExtension, dll, L"Orvane", {4});
    ExtensionRegistration missing(mmc.Get(), kMissingExtension, dll, L"Orvane", {4});
    // This extension is registered only for node type 8, so the root does not match it.
    ExtensionRegistration siteOnly(mmc.Get(), kSecondPageExtension, dll, L"Orvane", {8});
    ASSERT_TRUE(page.Succeeded() && refusing.Succeeded() && failing.Succeeded() && missing.Succeeded() &&
                siteOnly.Succeeded());
    // The class of the missing extension is not there.
    Framework::DeleteKeyTree(HKEY_CLASSES_ROOT, L"CLSID\\" + Framework::GuidText(kMissingExtension));

    Manager::SnapinList list;
    // All five are found, the missing class included.
    ASSERT_EQ(5u, Manager::DiscoverSnapins(list, mmc.Get()));

    Orvanedock::SiteTreeNode root(context);
    PageCollector pages;
    // Only the page extension's CreatePropertyPages succeeds; the failing one's page stays.
    EXPECT_EQ(1, Manager::LoadSnapins(root, list, &pages));
    EXPECT_EQ(2u, pages.pages.size());
    EXPECT_EQ(L"/LM/W3SVC//", LastPath()) << "the root is the server level";

    ASSERT_TRUE(root.AddChild(L"Default Web Site", L"/LM/W3SVC/1/ROOT", L"", Orvanedock::kNodeWebSite));
    PageCollector sitePages;
    EXPECT_EQ(1, Manager::LoadSnapins(*root.Children()[0], list, &sitePages)) << "only the site extension";
    EXPECT_EQ(1u, sitePages.pages.size());
    EXPECT_EQ(L"/LM/W3SVC/1/ROOT/", LastPath());

    ASSERT_TRUE(root.AddChild(L"f", L"/LM/W3SVC/1/ROOT/f", L"C:\\f", Orvanedock::kNodePhysicalDirectory));
    PageCollector none;
    // No listed extension's mask matches a physical folder.
    EXPECT_EQ(0, Manager::LoadSnapins(*root.Children()[1], list, &none));
    EXPECT_TRUE(none.pages.empty());
}

TEST_F(LoaderFixture, AnExtensionThatKeepsTheDataObjectReadsItAfterTheLoadingCall)
{
    ExtensionRegistration keeping(mmc.Get(), kKeepingExtension, TestExtensionPath(), L"Orvane", {4});
    ASSERT_TRUE(keeping.Succeeded());
    Manager::SnapinList list;
    ASSERT_EQ(1u, Manager::DiscoverSnapins(list, mmc.Get()));

    // The count is taken after registration, so only the data object created below adds to it.
    const long before = Framework::ServerCounts::Objects();
    Orvanedock::SiteTreeNode root(context);
    PageCollector pages;
    ASSERT_EQ(1, Manager::LoadSnapins(root, list, &pages));
    ASSERT_EQ(1u, pages.pages.size());
    // The loading call has let its reference go; the extension's page holds the object.
    EXPECT_EQ(before + 1, Framework::ServerCounts::Objects());

    // The page reads the path when its window is made, as a sheet that shows it later does.
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = L"Sheet";
    header.nPages = 1;
    header.phpage = pages.pages.data();
    HWND sheet = reinterpret_cast<HWND>(::PropertySheetW(&header));
    // The pages are the sheet's now.
    pages.pages.clear();
    ASSERT_TRUE(sheet && ::IsWindow(sheet));
    HWND page = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_TRUE(page);
    wchar_t text[256] = {};
    ::GetDlgItemTextW(page, kPageTextId, text, 256);
    // The page read the path from the data object it kept, after LoadSnapins had returned.
    EXPECT_STREQ(L"Kept: /LM/W3SVC//", text);

    // The object goes with the last reference, the page's.
    ::DestroyWindow(sheet);
    // Destroying the sheet destroys the page, and the data object goes with it.
    EXPECT_EQ(before, Framework::ServerCounts::Objects());
}

}
