#pragma once

#include "platform/report/page_painter.h"
#include "support/test_database.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QUuid>

namespace pdf_text {

// The text of the model written as PDF, as pdftotext reads it, runs of white space made one
// blank (captions with two blanks inside are compared the same way).
inline QString of(const report::PageModel& model)
{
    const QString path = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
    report::writePdf(model, path);
    // For a look at the pages: ZERPA_KEEP_PDF names a folder the files are copied into.
    if (const QString keep = qEnvironmentVariable("ZERPA_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(path, keep + "/" + QFileInfo(path).fileName());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

inline QString simple(const QString& text)
{
    return text.simplified();
}

} // namespace pdf_text
