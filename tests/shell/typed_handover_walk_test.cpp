// Windows hand values to each other typed: a request and a result in the window's folder's api
// header, accepted() for "saved or chosen", a door for a later library's window. A value by name
// (setVar/var) or a mode number in a Tag would bring back the channel a typo or a stale value
// slips through unseen, so the walk fails on either anywhere in the program. A window looked up by
// name and cast to its class is the same channel one step up: the cast compiles whatever the name
// says, so the walk fails on a cast of the registry's answer too (screenAs and the api functions
// check the class; the registry's own screenAs is the one cast there is).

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

// The lines where a source casts what the screen registry's screen() answered: in the same
// statement, or through the variable it was put in a few statements before (comments and string
// texts left out).
QStringList castRegistryAnswers(const QString& source)
{
    static const QRegularExpression cast(QStringLiteral(R"(\b(dynamic|static|reinterpret|qobject)_cast\s*<[^;]*?>\s*\()"));
    static const QRegularExpression lookUp(QStringLiteral(R"([.>]\s*screen\s*\()"));
    static const QRegularExpression kept(QStringLiteral(R"((\w+)\s*(=|\()[^;=]*[.>]\s*screen\s*\()"));
    const QString text = testing_support::withoutComments(source, true);
    const auto lineOf = [&text](qsizetype at) { return int(text.left(at).count('\n')) + 1; };
    QStringList found;
    const auto note = [&](qsizetype at) {
        const int line = lineOf(at);
        const QString entry = QStringLiteral("%1: %2").arg(line).arg(text.section('\n', line - 1, line - 1).trimmed());
        if (!found.contains(entry)) found << entry;
    };
    // The statements, each with where it starts.
    QList<std::pair<qsizetype, QString>> statements;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == ';' || text[i] == '{' || text[i] == '}') {
            statements.append({start, text.mid(start, i - start)});
            start = i + 1;
        }
    for (int k = 0; k < statements.size(); ++k) {
        const auto& [at, statement] = statements[k];
        const auto castAt = cast.match(statement);
        if (castAt.hasMatch() && lookUp.match(statement, castAt.capturedEnd()).hasMatch()) note(at + castAt.capturedStart());
        const auto keptAt = kept.match(statement);
        if (!keptAt.hasMatch()) continue;
        const QRegularExpression castOfIt(QStringLiteral(R"(\b(dynamic|static|reinterpret|qobject)_cast\s*<[^;]*?>\s*\(\s*\*?\s*%1\s*\))")
                                              .arg(keptAt.captured(1)));
        for (int next = k + 1; next < statements.size() && next <= k + 12; ++next) {
            const auto later = castOfIt.match(statements[next].second);
            if (later.hasMatch()) note(statements[next].first + later.capturedStart());
        }
    }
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

TEST(TypedHandOvers, TheWalkTellsACastOfTheRegistrysAnswerFromATypedLookUp)
{
    struct Case {
        const char* source;
        bool found;
    };
    const Case cases[] = {
        {"auto* s = dynamic_cast<TFRMTHKICM2*>(shell::ScreenRegistry::instance().screen(\"TFRMTHKICM2\"));", true},
        {"return static_cast<TFRMX&>(*registry.screen(kName));", true},
        {"if (auto* s = dynamic_cast<X*>(\n    registry.screen(name)))\n  s->go();", true},
        {"shell::ZForm* check = registry.screen(kCheck);\nlog(1);\nif (auto* k = dynamic_cast<TFRMTHSKONT*>(check)) k->go();", true},
        {"ZForm* w = r.screen(n);\nauto& k = static_cast<TFRMX&>(*w);", true},
        {"auto* s = shell::ScreenRegistry::instance().screenAs<TFRMTHKICM2>(\"TFRMTHKICM2\");", false},
        {"if (ZForm* w = r.screen(n)) w->exec();", false},
        {"auto* e = static_cast<QKeyEvent*>(event); screenAs<X>(n);", false},
        {"const int n = static_cast<int>(rows.size());\nZForm* w = r.screen(name);", false},
        {"// dynamic_cast<X*>(registry.screen(n))", false},
        {"showWarning(\"dynamic_cast<X*>(r.screen(n))\");", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!castRegistryAnswers(QString::fromUtf8(c.source)).isEmpty(), c.found) << c.source;
}

TEST(TypedHandOvers, NoWindowCastsTheRegistrysAnswer)
{
    QStringList found;
    for (const auto& [path, text] : testing_support::programSources()) {
        // screenAs, the checked look-up everything else uses, is the registry's one cast.
        if (path == QLatin1String("shell/screen_registry.h")) continue;
        for (const QString& line : castRegistryAnswers(text)) found << path + ":" + line;
    }
    EXPECT_TRUE(found.isEmpty()) << "open the window through its folder's api header (screenAs inside it) or a door:\n"
                                 << found.join('\n').toStdString();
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
