// The "print on the screen" flag is raised only by its scope object (shell::PrintingFlag): a raw
// `PrintingInProgress = true` anywhere in the program would keep a list from reading again with
// no scope saying when the flag comes down. And the scope leaves the flag as each kind of print
// needs it.

#include "shell/printing_flag.h"
#include "support/source_text.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

using shell::PrintingFlag;
using After = PrintingFlag::After;

TEST(PrintingFlagWalk, NoFileRaisesTheFlagByHand)
{
    const QRegularExpression raw(QStringLiteral(R"(PrintingInProgress\s*=\s*true)"));
    QStringList found;
    for (const auto& [path, text] : testing_support::programSources())
        if (raw.match(testing_support::withoutComments(text, true)).hasMatch()) found << path;
    EXPECT_TRUE(found.isEmpty()) << "raise the flag with shell::PrintingFlag: " << found.join(", ").toStdString();
}

TEST(PrintingFlag, EachKindLeavesTheFlagAsItsPrintNeeds)
{
    struct Case {
        After after;
        bool before;
        std::optional<bool> printed;   // nothing: the scope was not told
        bool afterwards;
    };
    const Case cases[] = {
        {After::Lowered, true, true, false},
        {After::Lowered, false, std::nullopt, false},
        {After::Kept, false, std::nullopt, true},
        {After::Kept, false, false, true},
        {After::KeptIfPrinted, false, true, true},
        {After::KeptIfPrinted, false, false, false},
        {After::KeptIfPrinted, true, false, true},
        {After::KeptIfPrinted, false, std::nullopt, false},
        {After::LoweredUnlessPrinted, true, true, true},
        {After::LoweredUnlessPrinted, true, false, false},
        {After::LoweredUnlessPrinted, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        bool flag = c.before;
        {
            PrintingFlag scope(flag, c.after);
            EXPECT_TRUE(flag);
            if (c.printed) scope.printed(*c.printed);
        }
        EXPECT_EQ(flag, c.afterwards) << int(c.after) << " before " << c.before;
    }
}

TEST(PrintingFlag, APrintEndedByAFailureIsNoPrint)
{
    for (const After after : {After::Lowered, After::KeptIfPrinted, After::LoweredUnlessPrinted}) {
        bool flag = false;
        try {
            PrintingFlag scope(flag, after);
            throw std::runtime_error("printer gone");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(flag) << int(after);
    }
}

} // namespace
