#include "support/source_text.h"

#include "support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace testing_support {

namespace {

// Whether the R at `at` starts a raw literal: nothing of a name before it but a literal prefix.
bool rawPrefixBefore(const QString& src, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && (src[start - 1].isLetterOrNumber() || src[start - 1] == '_')) --start;
    const QString prefix = src.mid(start, at - start);
    return prefix.isEmpty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

} // namespace

QString srcRoot()
{
    return QDir(testPath("tests") + "/../src").absolutePath();
}

QList<std::pair<QString, QString>> programSources()
{
    QList<std::pair<QString, QString>> out;
    const QString root = srcRoot();
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // An unreadable source is an empty text: the walk then misses what it holds, so say so.
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
        out.append({path.mid(root.size() + 1), QString::fromUtf8(file.readAll())});
    }
    // In the order of their paths, so that a walk's findings read the same on every machine.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

bool windowSideByName(const QString& relativePath)
{
    if (relativePath.startsWith("platform/") || relativePath.startsWith("app/")) return true;
    static const QRegularExpression name(QStringLiteral(
        "^(tfrm.*|tqr.*|.*_screens?|.*_window|.*_dialogs?|.*_registration|.*_commands|.*_api|.*_grids?|.*_editor|"
        ".*_model|.*_panels|.*_views?)$"));
    return name.match(QFileInfo(relativePath).completeBaseName()).hasMatch();
}

QString withoutComments(const QString& src, bool blankStrings)
{
    QString out = src;
    qsizetype i = 0;
    const qsizetype n = src.size();
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < n) {
        if (src.mid(i, 2) == "//") {
            const qsizetype end = src.indexOf('\n', i);
            const qsizetype stop = end < 0 ? n : end;
            blank(i, stop);
            i = stop;
        } else if (src.mid(i, 2) == "/*") {
            const qsizetype end = src.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            blank(i, stop);
            i = stop;
        } else if (src[i] == 'R' && i + 1 < n && src[i + 1] == '"' && rawPrefixBefore(src, i)) {
            // A raw literal R"delim( ... )delim": quotes and slashes inside are text.
            const qsizetype open = src.indexOf('(', i + 2);
            const QString end = ")" + src.mid(i + 2, open - i - 2) + "\"";
            const qsizetype close = open < 0 ? -1 : src.indexOf(end, open + 1);
            const qsizetype stop = close < 0 ? n : close + end.size();
            if (blankStrings) blank(open + 1, close < 0 ? n : close);
            i = stop;
        } else if (src[i] == '"' || src[i] == '\'') {
            // A literal (an #include "..." too): passed over whole, so nothing in it starts a comment.
            const QChar quote = src[i];
            qsizetype j = i + 1;
            while (j < n && src[j] != quote && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            if (blankStrings) blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace testing_support
