// The property page base in a real property sheet: its object lives as long as its description or
// its window, its map gets the messages from WM_INITDIALOG on (not those sent while it handles
// WM_INITDIALOG, but for WM_DESTROY of a page destroyed there) and answers their senders, and an
// exception thrown by the page's own code does not leave the dialog procedure.
#include "Framework/ComObject.h"
#include "Framework/PropertyPage.h"

#include <TestSupport/DestroyOnTimer.h>
#include <TestSupport/WindowDriver.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr UINT kThrow = WM_APP + 7;
constexpr UINT kAnswer = WM_APP + 8;
constexpr LRESULT kAnswerResult = 42;

// A page dialog without controls, as a property page's template in memory.
struct alignas(4) PageTemplate {
    DLGTEMPLATE dialog;
    WORD menu;
    WORD windowClass;
    WORD title;
};

const PageTemplate kTemplate = {{WS_CHILD | WS_DISABLED | WS_CAPTION, 0, 0, 0, 0, 120, 60}, 0, 0, 0};

class ThrowingPage final : public Framework::CPropertyPage {
public:
    explicit ThrowingPage(bool throwAtInit) : throwAtInit_(throwAtInit) {}
    int initialised = 0;
    int answered = 0;

    FW_BEGIN_MSG_MAP(ThrowingPage)
        FW_MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        FW_MESSAGE_HANDLER(kThrow, OnThrow)
        FW_MESSAGE_HANDLER(kAnswer, OnAnswer)
    FW_END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, bool&)
    {
        ++initialised;
        // Sent during initialisation: does not reach the map yet.
        ::SendMessageW(PageWindow(), kAnswer, 0, 0);
        if (throwAtInit_)
            throw std::runtime_error("init");
        return TRUE;
    }
    LRESULT OnThrow(UINT, WPARAM, LPARAM, bool&) { throw std::bad_alloc(); }
    LRESULT OnAnswer(UINT, WPARAM, LPARAM, bool&)
    {
        ++answered;
        return kAnswerResult;
    }
    bool throwAtInit_;
};

// filled: the description as Create filled it in, for a test that hosts the page itself.
HPROPSHEETPAGE CreatePage(Framework::CPropertyPage* page, PROPSHEETPAGEW* filled = nullptr)
{
    PROPSHEETPAGEW description{};
    description.dwSize = sizeof(description);
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    description.pResource = &kTemplate.dialog;
    description.pszTitle = L"Page";
    HPROPSHEETPAGE handle = page->Create(description);
    if (filled)
        *filled = description;
    return handle;
}

HWND ShowSheet(HPROPSHEETPAGE page)
{
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = L"Sheet";
    header.nPages = 1;
    header.phpage = &page;
    return reinterpret_cast<HWND>(::PropertySheetW(&header));
}

class PropertyPageTest : public ::testing::TestWithParam<bool> {};

TEST_P(PropertyPageTest, ExceptionsStayInsideAndTheObjectGoesWithTheSheet)
{
    const long before = Framework::ServerCounts::Objects();
    auto* page = new ThrowingPage(GetParam());
    HPROPSHEETPAGE handle = CreatePage(page);
    ASSERT_NE(handle, nullptr);
    page->Release();
    EXPECT_EQ(Framework::ServerCounts::Objects(), before + 1);

    HWND sheet = ShowSheet(handle);
    ASSERT_NE(sheet, nullptr);
    TestSupport::PumpMessages();
    HWND window = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(page->initialised, 1);
    // The page's object still answers after its code threw.
    EXPECT_EQ(::SendMessageW(window, kThrow, 0, 0), 0);
    // A handled message's result reaches its sender, as a dialog's does.
    EXPECT_EQ(::SendMessageW(window, kAnswer, 0, 0), kAnswerResult);
    EXPECT_EQ(page->answered, 1);
    EXPECT_EQ(Framework::ServerCounts::Objects(), before + 1);

    ::DestroyWindow(sheet);
    TestSupport::PumpMessages();
    EXPECT_EQ(Framework::ServerCounts::Objects(), before);
}

INSTANTIATE_TEST_SUITE_P(Init, PropertyPageTest, ::testing::Values(false, true));

// A page whose handler runs a modal loop in which a timer destroys the sheet, as a host may
// while a command's dialog is up. What the page and its handler see is kept outside the page,
// which is freed once the handler returns.
constexpr UINT kRunLoop = WM_APP + 9;

struct LoopSeen {
    bool destroyed = false;
    bool aliveAfterLoop = false;
    bool windowAfterLoop = true;
    long objectsAfterLoop = 0;
};

class LoopingPage final : public Framework::CPropertyPage {
public:
    explicit LoopingPage(LoopSeen& seen) : seen_(seen) {}

    FW_BEGIN_MSG_MAP(LoopingPage)
        FW_MESSAGE_HANDLER(kRunLoop, OnRunLoop)
    FW_END_MSG_MAP()

private:
    ~LoopingPage() override { seen_.destroyed = true; }

    LRESULT OnRunLoop(UINT, WPARAM, LPARAM, bool&)
    {
        const HWND sheet = ::GetParent(PageWindow());
        TestSupport::DestroyOnTimer destroy(sheet);
        if (!destroy.Armed())
            return 0;
        TestSupport::PumpUntilGone(sheet);
        seen_.aliveAfterLoop = !seen_.destroyed;
        seen_.windowAfterLoop = PageWindow() != nullptr;
        seen_.objectsAfterLoop = Framework::ServerCounts::Objects();
        return 0;
    }

    LoopSeen& seen_;
};

TEST(PropertyPage, PageLivesUntilItsHandlerReturnsWhenTheSheetGoesDuringIt)
{
    const long before = Framework::ServerCounts::Objects();
    LoopSeen seen;
    auto* page = new LoopingPage(seen);
    HPROPSHEETPAGE handle = CreatePage(page);
    ASSERT_NE(handle, nullptr);
    page->Release();
    HWND sheet = ShowSheet(handle);
    ASSERT_NE(sheet, nullptr);
    TestSupport::PumpMessages();
    HWND window = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(window, nullptr);

    ::SendMessageW(window, kRunLoop, 0, 0);
    EXPECT_FALSE(::IsWindow(sheet));
    // Back from its loop the handler still had its page, which no longer had a window.
    EXPECT_TRUE(seen.aliveAfterLoop);
    EXPECT_FALSE(seen.windowAfterLoop);
    EXPECT_EQ(seen.objectsAfterLoop, before + 1);
    // Once the handler returned, the page went.
    EXPECT_TRUE(seen.destroyed);
    EXPECT_EQ(Framework::ServerCounts::Objects(), before);
}

// A page whose window is destroyed during its own WM_INITDIALOG, hosted as a sheet hosts it (the
// dialog procedure and the page description from Create): the map still sees WM_DESTROY, and the
// window's reference goes once the handler has returned.
struct InitSeen {
    bool sawDestroy = false;
    bool destroyed = false;
};

class GoingAtInitPage final : public Framework::CPropertyPage {
public:
    explicit GoingAtInitPage(InitSeen& seen) : seen_(seen) {}

    FW_BEGIN_MSG_MAP(GoingAtInitPage)
        FW_MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        FW_MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    FW_END_MSG_MAP()

private:
    ~GoingAtInitPage() override { seen_.destroyed = true; }
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, bool&)
    {
        ::DestroyWindow(PageWindow());
        return TRUE;
    }
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool&)
    {
        seen_.sawDestroy = true;
        return 0;
    }

    InitSeen& seen_;
};

TEST(PropertyPage, PageDestroyedDuringItsInitialisationSeesItsWindowGoAndIsFreed)
{
    const long before = Framework::ServerCounts::Objects();
    InitSeen seen;
    auto* page = new GoingAtInitPage(seen);
    PROPSHEETPAGEW description{};
    HPROPSHEETPAGE handle = CreatePage(page, &description);
    ASSERT_NE(handle, nullptr);
    page->Release();

    // A top-level window, since it has no sheet to be the child of.
    PageTemplate topLevel = kTemplate;
    topLevel.dialog.style = WS_POPUP | WS_CAPTION;
    HWND window = ::CreateDialogIndirectParamW(nullptr, &topLevel.dialog, nullptr, description.pfnDlgProc,
                                               reinterpret_cast<LPARAM>(&description));
    EXPECT_FALSE(window && ::IsWindow(window));
    EXPECT_TRUE(seen.sawDestroy);
    // Only the description holds the page now.
    EXPECT_FALSE(seen.destroyed);
    EXPECT_EQ(Framework::ServerCounts::Objects(), before + 1);
    EXPECT_TRUE(::DestroyPropertySheetPage(handle));
    EXPECT_TRUE(seen.destroyed);
    EXPECT_EQ(Framework::ServerCounts::Objects(), before);
}

TEST(PropertyPage, DescriptionThatIsNeverShownFreesItsObject)
{
    const long before = Framework::ServerCounts::Objects();
    auto* page = new ThrowingPage(false);
    HPROPSHEETPAGE handle = CreatePage(page);
    ASSERT_NE(handle, nullptr);
    page->Release();
    EXPECT_EQ(Framework::ServerCounts::Objects(), before + 1);
    EXPECT_TRUE(::DestroyPropertySheetPage(handle));
    EXPECT_EQ(Framework::ServerCounts::Objects(), before);
}

TEST(GuardedCall, ExceptionsBecomeFailureResults)
{
    EXPECT_EQ(Framework::GuardedCall([]() -> HRESULT { return S_FALSE; }), S_FALSE);
    EXPECT_EQ(Framework::GuardedCall([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_EQ(Framework::GuardedCall([]() -> HRESULT { throw std::runtime_error("x"); }), E_FAIL);
    EXPECT_EQ(Framework::GuardedCall([]() -> HRESULT { throw 3; }), E_FAIL);
}

}
