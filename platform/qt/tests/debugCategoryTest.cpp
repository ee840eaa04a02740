/*
 * Checks how the program's debug and warning text arrives in Qt's logging. A message handler put
 * in place for each test collects what Qt would print, and the test compares type, category and
 * text with what was written.
 */
#include "platform/qt/debugCategory.h"

#include "platform/DebugOutput.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumera::platform::qt {
namespace {

struct Logged {
    QtMsgType type;
    std::string category;
    QString text;
};

std::vector<Logged>& logged()
{
    static std::vector<Logged> messages;
    return messages;
}

void keep(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt may pass a null category, from which a std::string must not be built.
    logged().push_back({type, context.category != nullptr ? context.category : "", text});
}

class DebugCategory : public testing::Test {
protected:
    void SetUp() override
    {
        logged().clear();
        previous_ = qInstallMessageHandler(keep);
        routeDebugOutputToCategory();
    }
    void TearDown() override
    {
        // Filter rules and the message handler belong to the whole process, so they would carry
        // over into later tests.
        QLoggingCategory::setFilterRules(QString());
        platform::setDebugOutput(nullptr);
        qInstallMessageHandler(previous_);
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(DebugCategory, DebugLinesAreOffUntilTurnedOnWarningsAlwaysShow)
{
    platform::debugOutput().write(u"got key\r\n");
    EXPECT_TRUE(logged().empty());
    platform::writeWarningLine("no tray");
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged()[0].type, QtWarningMsg);
    EXPECT_EQ(logged()[0].category, "lumera");
    EXPECT_EQ(logged()[0].text, "no tray");

    QLoggingCategory::setFilterRules("lumera.debug=true");
    platform::debugOutput().write(u"got ");
    // The first write has no line end, so its text waits for this one: "got " and "key" come out
    // as one message, and "second" as another, without their line ends.
    platform::debugOutput().write(u"key\r\nsecond\n");
    ASSERT_EQ(logged().size(), 3u);
    EXPECT_EQ(logged()[1].type, QtDebugMsg);
    EXPECT_EQ(logged()[1].text, "got key");
    EXPECT_EQ(logged()[2].text, "second");
}

}  // namespace
}  // namespace lumera::platform::qt
