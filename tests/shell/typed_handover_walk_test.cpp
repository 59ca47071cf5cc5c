// Windows hand values to each other typed: a request and a result in the window's folder's api
// header, accepted() for "saved or chosen", a door for a later library's window. A value by name
// (setVar/var) or a mode number in a Tag would bring back the channel a typo or a stale value
// slips through unseen, so the walk fails on either anywhere in the program.

#include "support/source_text.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The lines of a source text that talk through a value by name or a Tag (comments and string
// texts left out).
QStringList untypedHandOvers(const QString& source)
{
    static const QRegularExpression byName(QStringLiteral(R"(\b(setVar|clearVars)\s*\(|(^|[^\w])var\s*\()"));
    static const QRegularExpression tag(QStringLiteral(R"(\bTag\b)"));
    QStringList found;
    const QStringList lines = testing_support::withoutComments(source, true).split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (byName.match(lines[i]).hasMatch() || tag.match(lines[i]).hasMatch())
            found << QStringLiteral("%1: %2").arg(i + 1).arg(lines[i].trimmed());
    return found;
}

TEST(TypedHandOvers, TheWalkTellsAValueByNameOrATagFromTypedOnes)
{
    struct Case {
        const char* line;
        bool found;
    };
    const Case cases[] = {
        {"editor->setVar(\"InputTaxpayerNo\", n);", true},
        {"const qint64 n = w->var(\"InputTaxpayerNo\").toLongLong();", true},
        {"if (var(k).isValid()) {}", true},
        {"clearVars();", true},
        {"if (w->Tag == 1) relocate(n);", true},
        {"screen->Tag = 2;", true},
        {"closeFromButton(Tag);", true},
        {"if (w->accepted()) relocate(w->savedProperty());", false},
        {"const QVariant variant(x); int TagNo = 0; covar(1);", false},
        {"// the Tag and the vars of the old windows", false},
        {"showWarning(\"Tag var( setVar(\");", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!untypedHandOvers(QString::fromUtf8(c.line)).isEmpty(), c.found) << c.line;
}

TEST(TypedHandOvers, NoWindowHandsOverAValueByNameOrATag)
{
    QStringList found;
    for (const auto& [path, text] : testing_support::programSources())
        for (const QString& line : untypedHandOvers(text)) found << path + ":" + line;
    EXPECT_TRUE(found.isEmpty()) << "hand the value over typed (the folder's api header, accepted(), a door):\n"
                                 << found.join('\n').toStdString();
}

} // namespace
