// The handler's menu item and its invocation through the exports, driven with a test site.
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "platform/ComSupport.h"
#include "shellext/tests/extensionFixture.h"
#include "shellext/tests/testSite.h"

namespace lumera::shellext::testing {
namespace {

using namespace platform::com;

// Not zero, so that the item's identifier differs both from its offset in the range and from the
// value stored before the first query.
constexpr UINT kFirstCommand = 100;
constexpr UINT kLastCommand = 200;
constexpr char16_t kNotes[] = u"\\My Documents\\notes.doc";

// A menu that refuses every insertion.
class FullMenu final : public PopupMenu {
public:
    bool insertItem(UINT, UINT, std::u16string_view) override { return false; }
};

// Gives each test one handler and a site to attach to it. No site is set until select() is called,
// which lets a test try the handler without one.
class MenuItemTest : public ExtensionTest {
protected:
    void SetUp() override
    {
        ExtensionTest::SetUp();
        // A fatal failure in the base SetUp returns only from there; going on would call exports
        // that were not found.
        if (HasFatalFailure()) {
            return;
        }
        handler_ = createHandler();
        ASSERT_NE(handler_, nullptr);
    }
    void TearDown() override
    {
        if (handler_ != nullptr) {
            // Zero shows that the test held the last reference and that no call left an extra one
            // behind.
            EXPECT_EQ(handler_->Release(), 0u);
        }
        // Checked after the handler is gone, since until then it may rightly hold the site.
        EXPECT_EQ(site_.references, 1) << "the site is given back";
        EXPECT_EQ(site_.data.references, 1) << "the data object is given back";
        // Comes last because it unloads the library, which holds the code of the handler's
        // Release.
        ExtensionTest::TearDown();
    }

    // Sets the site anew on each call. A test that only wants other paths can change
    // site_.data.paths directly.
    void select(std::vector<std::u16string> paths)
    {
        site_.data.paths = std::move(paths);
        ASSERT_EQ(siteFace(handler_)->SetSite(&site_), S_OK);
    }
    // A success result carries the number of items added, so tests compare it with 1 or 0 and not
    // with S_OK.
    HRESULT query(PopupMenu& menu, UINT position = 0)
    {
        return handler_->QueryContextMenu(menu.handle(), position, kFirstCommand, kLastCommand, CMF_NORMAL);
    }
    HRESULT invoke()
    {
        CMINVOKECOMMANDINFO invocation{};
        // The handler accepts only the exact size of the structure.
        invocation.cbSize = sizeof invocation;
        invocation.nShow = SW_SHOWNORMAL;
        return handler_->InvokeCommand(&invocation);
    }

    IContextMenu* handler_ = nullptr;
    TestSite site_;
};

TEST_F(MenuItemTest, ItemReadsLumeraAndThePathAndChoosingItWritesThePath)
{
    select({kNotes});
    PopupMenu menu;
    menu.insertItem(0, 1, u"Open");
    // Position 1 puts the item after "Open", which is why it is looked for at index 1 below.
    EXPECT_EQ(query(menu, 1), 1);
    ASSERT_EQ(menu.items().size(), 2u);
    EXPECT_EQ(menu.items()[1].text, u"Lumera - \\My Documents\\notes.doc");
    EXPECT_EQ(menu.items()[1].commandId, kFirstCommand);

    EXPECT_EQ(invoke(), S_OK);
    EXPECT_EQ(requestFileBytes(), "\\My Documents\\notes.doc");
    // The path has 1 + 12 + 1 + 9 = 23 characters, so a line break or terminating byte would show
    // here.
    EXPECT_EQ(requestFileBytes().size(), 23u);
    // One call for the query and one for the invocation: the selection is read afresh each time.
    EXPECT_EQ(site_.data.getDataCalls, 2);
}

TEST_F(MenuItemTest, OnlyTheFirstOfSeveralFilesIsUsed)
{
    select({kNotes, u"\\My Documents\\other.doc", u"\\third.txt"});
    PopupMenu menu;
    EXPECT_EQ(query(menu), 1);
    ASSERT_EQ(menu.items().size(), 1u);
    EXPECT_EQ(menu.items()[0].text, u"Lumera - \\My Documents\\notes.doc");
    EXPECT_EQ(invoke(), S_OK);
    EXPECT_EQ(requestFileBytes(), "\\My Documents\\notes.doc");
}

TEST_F(MenuItemTest, ASecondChoiceBeforeLumeraPollsReplacesTheFirst)
{
    select({u"\\My Documents\\a rather long first name.doc"});
    EXPECT_EQ(invoke(), S_OK);
    // Changes the data without another SetSite, so the second invocation passes only if the
    // handler asks the site again. The new path is shorter, so a leftover tail of the first would
    // show.
    site_.data.paths = {u"\\b.doc"};
    EXPECT_EQ(invoke(), S_OK);
    EXPECT_EQ(requestFileBytes(), "\\b.doc");
}

TEST_F(MenuItemTest, LongPathIsCutInTheMenuButSentWhole)
{
    const std::u16string path = u"\\My Documents\\" + std::u16string(245, u'n');  // 259 characters
    select({path});
    PopupMenu menu;
    EXPECT_EQ(query(menu), 1);
    ASSERT_EQ(menu.items().size(), 1u);
    // The prefix takes 9 units, so the full text would have 9 + 259 = 268; the menu keeps 259 and
    // loses the last nine letters, while the request below keeps them.
    EXPECT_EQ(menu.items()[0].text, (u"Lumera - " + path).substr(0, 259));
    EXPECT_EQ(invoke(), S_OK);
    EXPECT_EQ(requestFileBytes(), "\\My Documents\\" + std::string(245, 'n'));
}

TEST_F(MenuItemTest, CutNeverSplitsACharacterOfTwoUnits)
{
    // The item text's units 250 to 259 are five characters of two units: unit 259 is a first half.
    const std::u16string path = u"\\" + std::u16string(240, u'a') +
                                u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";
    select({path});
    PopupMenu menu;
    EXPECT_EQ(query(menu), 1);
    ASSERT_EQ(menu.items().size(), 1u);
    // Prefix, backslash and letters make 9 + 1 + 240 = 250 units. A cut at 259 would leave four
    // pairs and half of the fifth, so the text ends after the fourth, at 250 + 8 = 258.
    EXPECT_EQ(menu.items()[0].text, (u"Lumera - " + path).substr(0, 258));
}

TEST_F(MenuItemTest, PathLongerThanTheDeviceAllowsIsNotSent)
{
    // 260 units, one more than the longest path sent in the test of the long path above.
    select({u"\\" + std::u16string(259, u'x')});
    EXPECT_EQ(invoke(), STG_E_CANTSAVE);
    // The length is checked before any file is opened, so not even an empty request appears.
    EXPECT_FALSE(requestFileExists());
}

TEST_F(MenuItemTest, ARequestThatCannotTakeTheRequestFilesPlaceIsSaidAndLeavesNothing)
{
    // A directory in the request file's place lets the temporary file be written but makes the
    // move fail, which leads to the writer's clean-up.
    std::filesystem::create_directory(device_.root().requestFileHostPath());
    select({kNotes});
    EXPECT_EQ(invoke(), STG_E_CANTSAVE);
    EXPECT_TRUE(std::filesystem::is_directory(device_.root().requestFileHostPath()));
    EXPECT_FALSE(std::filesystem::exists(device_.host() / "lmreq.dat.tmp"));
}

// A FIFO would block a writer that opens it, or swallow the request.
TEST_F(MenuItemTest, ARequestReplacesAFifoAtTheRequestFile)
{
    ASSERT_EQ(::mkfifo(device_.root().requestFileHostPath().c_str(), 0600), 0);
    select({kNotes});
    EXPECT_EQ(invoke(), S_OK);
    // The finished file takes over the name; the FIFO itself is never opened.
    EXPECT_TRUE(std::filesystem::is_regular_file(device_.root().requestFileHostPath()));
}

TEST_F(MenuItemTest, RefusalsOfQueryAndInvoke)
{
    PopupMenu menu;
    // The last identifier lies below the first, so the range is empty. No site is set yet, so this
    // result also shows that the range is checked before the selection.
    EXPECT_EQ(handler_->QueryContextMenu(menu.handle(), 0, 5, 4, CMF_NORMAL), E_INVALIDARG);
    EXPECT_EQ(query(menu), kNoDataObject) << "no site";
    EXPECT_EQ(invoke(), kNoDataObject) << "no site";

    site_.offersDataObject = false;
    select({kNotes});
    EXPECT_EQ(query(menu), kNoDataObject);
    EXPECT_EQ(invoke(), kNoDataObject);

    site_.offersDataObject = true;
    site_.data.offersFiles = false;
    EXPECT_EQ(query(menu), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(invoke(), STG_E_INVALIDPARAMETER);
    // The data object was obtained in both calls before its data was refused, and each call must
    // still have released it.
    EXPECT_EQ(site_.data.references, 1);

    site_.data.offersFiles = true;
    EXPECT_EQ(handler_->InvokeCommand(nullptr), E_POINTER);
    CMINVOKECOMMANDINFO invocation{};
    // Sizes below and above the right one are refused alike, even when off by a single byte.
    for (DWORD size : {DWORD{0}, DWORD{36}, DWORD{sizeof invocation - 1}, DWORD{sizeof invocation + 4}}) {
        invocation.cbSize = size;
        EXPECT_EQ(handler_->InvokeCommand(&invocation), E_INVALIDARG) << "size " << size;
    }
    EXPECT_TRUE(menu.items().empty());
    EXPECT_FALSE(requestFileExists());
    // Only the two calls with offersFiles off got as far as GetData; the bad invocations were
    // refused before the selection was read.
    EXPECT_EQ(site_.data.getDataCalls, 2);
}

TEST_F(MenuItemTest, RefusedInsertionAddsNoItem)
{
    select({kNotes});
    FullMenu menu;
    // A refused insertion is no error: the result is a success that reports zero items.
    EXPECT_EQ(query(menu), 0);
    EXPECT_EQ(handler_->QueryContextMenu(nullptr, 0, kFirstCommand, kLastCommand, CMF_NORMAL), 0);
}

struct CommandStringCase {
    const char* name;
    UINT_PTR command;
    UINT type;
    UINT size;
    HRESULT result;
    const char* buffer;  // the first 12 bytes afterwards; '#' is a byte left as it was
};

// GoogleTest finds this overload by argument type and prints a failing row by its name instead of
// its bytes.
void PrintTo(const CommandStringCase& row, std::ostream* out)
{
    *out << row.name;
}

class CommandStringTest : public MenuItemTest,
                          public ::testing::WithParamInterface<CommandStringCase> {};

TEST_P(CommandStringTest, AnswersForTheItemsOwnIdentifier)
{
    select({kNotes});
    PopupMenu menu;
    ASSERT_EQ(query(menu), 1);
    const CommandStringCase& row = GetParam();
    char buffer[12];
    // The filler shows which bytes the handler wrote and which it left alone.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(handler_->GetCommandString(row.command, row.type, nullptr, buffer, row.size), row.result);
    // Both strings are built with an explicit length, because the expected bytes may contain zeros
    // that would end them early.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(row.buffer, sizeof buffer));
    // The same request without a buffer must give the same result, so the answer does not depend
    // on having room to write.
    EXPECT_EQ(handler_->GetCommandString(row.command, row.type, nullptr, nullptr, row.size), row.result)
        << "without a buffer";
}

// The verb is copied as far as the size allows and padded with zeros: its 9 characters leave three
// zeros in 12 bytes, no terminator in 9, and only "Lume" in 4. Another identifier gives E_FAIL for
// the verb but S_FALSE for validation, and the wide requests give E_NOTIMPL.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandStringTest,
    ::testing::Values(
        CommandStringCase{"VerbOfTheItem", kFirstCommand, GCS_VERBA, 12, S_OK, "Lumera CM\0\0\0"},
        CommandStringCase{"VerbFillsTheBufferWithoutTerminator", kFirstCommand, GCS_VERBA, 9, S_OK,
                          "Lumera CM###"},
        CommandStringCase{"VerbCutToTheBuffer", kFirstCommand, GCS_VERBA, 4, S_OK, "Lume########"},
        CommandStringCase{"VerbOfAnOffsetIsNotTheItems", 0, GCS_VERBA, 12, E_FAIL, "############"},
        CommandStringCase{"VerbOfAnotherIdentifier", kFirstCommand + 1, GCS_VERBA, 12, E_FAIL,
                          "############"},
        CommandStringCase{"HelpTextIsEmpty", kFirstCommand, GCS_HELPTEXTA, 12, S_OK, "\0###########"},
        CommandStringCase{"HelpTextIntoNoRoom", kFirstCommand, GCS_HELPTEXTA, 0, S_OK, "############"},
        CommandStringCase{"ValidatesTheItem", kFirstCommand, GCS_VALIDATEA, 12, S_OK, "############"},
        CommandStringCase{"DoesNotValidateAnother", 7, GCS_VALIDATEA, 12, S_FALSE, "############"},
        CommandStringCase{"WideVerbIsNotImplemented", kFirstCommand, GCS_VERBW, 12, E_NOTIMPL,
                          "############"},
        CommandStringCase{"WideHelpIsNotImplemented", kFirstCommand, GCS_HELPTEXTW, 12, E_NOTIMPL,
                          "############"},
        CommandStringCase{"WideValidateIsNotImplemented", kFirstCommand, GCS_VALIDATEW, 12, E_NOTIMPL,
                          "############"}),
    [](const ::testing::TestParamInfo<CommandStringCase>& info) { return std::string(info.param.name); });

TEST_F(MenuItemTest, NothingValidatesBeforeTheFirstQuery)
{
    // Zero equals the stored identifier at this point, yet validation still denies it, while the
    // verb request below accepts it.
    EXPECT_EQ(handler_->GetCommandString(0, GCS_VALIDATEA, nullptr, nullptr, 0), S_FALSE);
    char buffer[12] = {};
    EXPECT_EQ(handler_->GetCommandString(0, GCS_VERBA, nullptr, buffer, sizeof buffer), S_OK)
        << "identifier 0 is the stored one until a query";
}

TEST_F(MenuItemTest, TheItemsIdentifierIsOneValueForAllHandlers)
{
    select({kNotes});
    PopupMenu menu;
    ASSERT_EQ(query(menu), 1);
    IContextMenu* other = createHandler();
    ASSERT_NE(other, nullptr);
    char buffer[12] = {};
    // This handler was never queried; it knows the identifier only through the library-wide
    // menuCommandId that the first one set.
    EXPECT_EQ(other->GetCommandString(kFirstCommand, GCS_VERBA, nullptr, buffer, sizeof buffer), S_OK);
    EXPECT_STREQ(buffer, "Lumera CM");
    // Has to happen before TearDown, which expects no live object in the library.
    other->Release();
}

}  // namespace
}  // namespace lumera::shellext::testing
