#pragma once

// Reading back what the report layer writes: the sheet of an .xlsx file (a zip of XML parts,
// read here with zlib, so the tests need no outside program) and the text of a PDF file
// (pdftotext). Shared by the platform tests and the shell's export tests.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstring>

namespace report_test {

inline quint32 le32(const QByteArray& data, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(data.at(at + i));
    return v;
}

inline quint16 le16(const QByteArray& data, qsizetype at)
{
    return quint16(quint8(data.at(at)) | (quint8(data.at(at + 1)) << 8));
}

// One member of a zip file, inflated; empty when the file or the member is missing.
inline QByteArray zipMember(const QString& zipPath, const QString& member)
{
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    // The end-of-central-directory record sits in the last 64 KiB + 22 bytes.
    qsizetype eocd = -1;
    for (qsizetype i = zip.size() - 22; i >= 0 && i >= zip.size() - 65557; --i)
        if (le32(zip, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return {};
    const int entries = le16(zip, eocd + 10);
    qsizetype at = le32(zip, eocd + 16);
    for (int e = 0; e < entries && at + 46 <= zip.size(); ++e) {
        if (le32(zip, at) != 0x02014b50)
            return {};
        const int method = le16(zip, at + 10);
        const quint32 packed = le32(zip, at + 20);
        const quint32 size = le32(zip, at + 24);
        const int nameLength = le16(zip, at + 28);
        const int extraLength = le16(zip, at + 30);
        const int commentLength = le16(zip, at + 32);
        const quint32 local = le32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;
        if (name != member)
            continue;
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0)
            return raw;
        if (method != 8)
            return {};
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        z_stream stream;
        std::memset(&stream, 0, sizeof stream);
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return {};
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        stream.avail_in = uInt(raw.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        return result == Z_STREAM_END ? out : QByteArray();
    }
    return {};
}

struct Cell {
    QString type;    // "inlineStr", "s", "" (number) ...
    QString text;    // the text or the number as written
    QString formula; // without the leading "="
    int style = 0;
};

// A cell's reference from its row and column, both from 1: (2, 28) is "AB2".
inline QString cellRef(int row, int column)
{
    QString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row);
}

// The cells of the first sheet by reference ("A2"), with the styles' bold flags and number
// formats by style index.
struct Sheet {
    QMap<QString, Cell> cells;
    QHash<int, bool> boldStyle;
    QHash<int, QString> formatOfStyle;
    QHash<int, bool> borderedStyle;
    QString name;
    QString cols; // the <cols> element's widths, "1:20.7 2:9.1"
    // The manual page breaks between rows as written: "count/manualBreakCount" of <rowBreaks>,
    // then each <brk> as "id/max/man" ("1/1 5/16383/1"); empty without <rowBreaks>.
    QString rowBreaks;
    // The worksheet's own elements in the order of the file ("sheetData", "pageMargins" ...).
    QStringList parts;
    bool ok = false;

    bool has(const QString& ref) const { return cells.contains(ref); }
    QString text(const QString& ref) const { return cells.value(ref).text; }
    QString formula(const QString& ref) const { return cells.value(ref).formula; }
    bool bold(const QString& ref) const { return boldStyle.value(cells.value(ref).style); }
    QString numberFormat(const QString& ref) const { return formatOfStyle.value(cells.value(ref).style); }
    bool bordered(const QString& ref) const { return borderedStyle.value(cells.value(ref).style); }
    // The texts of a row (from 1), column A first; columns without a cell give empty texts,
    // those after the row's last cell are left off.
    QStringList row(int number) const
    {
        const QString digits = QString::number(number);
        int last = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QString& ref = it.key();
            const qsizetype split = ref.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
            if (split <= 0 || ref.mid(split) != digits)
                continue;
            int column = 0;
            for (QChar c : ref.left(split))
                column = column * 26 + (c.unicode() - u'A' + 1);
            last = std::max(last, column);
        }
        QStringList texts;
        for (int column = 1; column <= last; ++column)
            texts.append(text(cellRef(number, column)));
        return texts;
    }
    // The highest row number that holds a cell.
    int lastRow() const
    {
        int last = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            QString digits;
            for (QChar c : it.key())
                if (c.isDigit())
                    digits += c;
            last = std::max(last, digits.toInt());
        }
        return last;
    }
};

inline Sheet readSheet(const QString& xlsxPath)
{
    Sheet sheet;
    const QByteArray xml = zipMember(xlsxPath, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray styles = zipMember(xlsxPath, QStringLiteral("xl/styles.xml"));
    const QByteArray book = zipMember(xlsxPath, QStringLiteral("xl/workbook.xml"));
    if (xml.isEmpty() || styles.isEmpty() || book.isEmpty())
        return sheet;

    {
        QXmlStreamReader r(book);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"sheet") {
                sheet.name = r.attributes().value("name").toString();
                break;
            }
    }
    {
        // fonts (bold or not), custom number formats, and cellXfs pointing at both.
        QList<bool> fontBold;
        QHash<int, QString> numFmts = {{0, QString()}, {49, QStringLiteral("@")}};
        struct Xf {
            int font, numFmt, border;
        };
        QList<Xf> xfs;
        QXmlStreamReader r(styles);
        QString section;
        while (!r.atEnd()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const auto name = r.name();
                if (name == u"fonts" || name == u"cellXfs" || name == u"cellStyleXfs" || name == u"numFmts")
                    section = name.toString();
                else if (name == u"font" && section == u"fonts")
                    fontBold.append(false);
                else if (name == u"b" && section == u"fonts" && !fontBold.isEmpty())
                    fontBold.last() = true;
                else if (name == u"numFmt")
                    numFmts.insert(r.attributes().value("numFmtId").toInt(), r.attributes().value("formatCode").toString());
                else if (name == u"xf" && section == u"cellXfs")
                    xfs.append({r.attributes().value("fontId").toInt(), r.attributes().value("numFmtId").toInt(),
                                r.attributes().value("borderId").toInt()});
            } else if (token == QXmlStreamReader::EndElement) {
                const auto name = r.name();
                if (name == u"fonts" || name == u"cellXfs" || name == u"cellStyleXfs" || name == u"numFmts")
                    section.clear();
            }
        }
        for (int i = 0; i < xfs.size(); ++i) {
            sheet.boldStyle.insert(i, fontBold.value(xfs[i].font));
            sheet.formatOfStyle.insert(i, numFmts.value(xfs[i].numFmt, QString::number(xfs[i].numFmt)));
            sheet.borderedStyle.insert(i, xfs[i].border != 0);
        }
    }
    QXmlStreamReader r(xml);
    QString ref;
    Cell cell;
    int depth = 0;
    bool inRowBreaks = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth == 2)
                sheet.parts.append(r.name().toString());
            if (r.name() == u"rowBreaks") {
                inRowBreaks = true;
                sheet.rowBreaks = r.attributes().value("count").toString() + u'/' +
                                  r.attributes().value("manualBreakCount").toString();
            } else if (r.name() == u"brk" && inRowBreaks) {
                sheet.rowBreaks += u' ' + r.attributes().value("id").toString() + u'/' +
                                   r.attributes().value("max").toString() + u'/' +
                                   r.attributes().value("man").toString();
            } else if (r.name() == u"c") {
                ref = r.attributes().value("r").toString();
                cell = Cell{};
                cell.type = r.attributes().value("t").toString();
                cell.style = r.attributes().value("s").toInt();
            } else if (r.name() == u"t" || r.name() == u"v") {
                cell.text += r.readElementText();   // reads its end too
                --depth;
            } else if (r.name() == u"f") {
                cell.formula = r.readElementText();
                --depth;
            } else if (r.name() == u"col") {
                sheet.cols += QStringLiteral("%1:%2 ").arg(r.attributes().value("min").toString(),
                                                          r.attributes().value("width").toString());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (r.name() == u"rowBreaks")
                inRowBreaks = false;
            else if (r.name() == u"c")
                sheet.cells.insert(ref, cell);
        }
    }
    sheet.ok = !r.hasError();
    return sheet;
}

// The text of a PDF file as pdftotext reads it, the layout kept; empty when it fails.
inline QString pdfText(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace report_test
