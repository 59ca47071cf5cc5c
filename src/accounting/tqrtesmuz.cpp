/*
 * Prints a delivery note as one or two copies on a page. TESYAZ reads the note and the
 * institution, signatory and user that go with it into one struct, and hands that to the layout's
 * constructor. The constructor draws the bands and fills the layout's parameters, and render()
 * turns the result into pages for the preview. Bands and values meet by label name alone, so a
 * name has to be spelled alike in the band, the name list and the label map.
 */
#include "accounting/tqrtesmuz.h"

#include "accounting/transfer_frame.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/renderer.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"
#include "shell/messages.h"
#include "shell/printed_amounts.h"
#include "shell/report_header.h"

#include <stdexcept>

namespace accounting {

namespace {

// Two copies and the 10 mm top margin take 2 * 132 + 10 = 274 mm of A4's 297. The lowest item of a
// copy ends at 127 mm, inside this height.
constexpr double kCopyHeightMm = 132;

// The constructor copies values by walking this list: a label drawn in copyBand but missing here
// would get no parameter, even if deliveryNoteLabels fills it.
const QStringList kLabelNames = {"QRBEL",    "QRTESNO",  "QRYEVNO", "QRTUTAR", "QRBANSUB",
                                 "QRKIMTES", "QRTESNED", "QRYAZIYLA", "QRHESNO", "QRBANKA",
                                 "QRSUBE",   "QRTAR",    "QRSAY",   "QRSGOR",  "lbluser"};

// The label of a copy: the first copy's name, the second's with "1" appended ("LBLUSER1").
QString copyName(const QString& name, bool second)
{
    if (!second) return name;
    // Both copies read from one parameter map, so their names must differ: "QRTAR" becomes
    // "QRTAR1".
    return (name == QLatin1String("lbluser") ? QStringLiteral("LBLUSER") : name) + QLatin1Char('1');
}

// Draws one copy; the two differ in their label names alone. Positions are millimetres from the
// band's own top left corner, across a width of 190.
report::Band copyBand(bool second)
{
    using report::Item;
    report::Band band(kCopyHeightMm);
    const QFont normal = report::defaultFont();
    QFont bold = normal;
    bold.setBold(true);
    QFont large = normal;
    large.setBold(true);
    large.setPointSizeF(16);
    // The parameter key and the item's name both go through copyName, so they stay equal in either
    // copy.
    const auto value = [&](const QRectF& r, const QString& name, const QFont& f = report::defaultFont(),
                           Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        band.add(Item::parameter(r, copyName(name, second), f, a).named(copyName(name, second)));
    };
    band.add(Item::label(QRectF(150, 0, 40, 5), QStringLiteral("ÖRNEK : 18"), bold, Qt::AlignRight | Qt::AlignVCenter));
    band.add(Item::label(QRectF(0, 7, 190, 9), QStringLiteral("TESLİMAT MÜZEKKERESİ"), large, Qt::AlignCenter));
    band.add(Item::label(QRectF(0, 19, 100, 5), QStringLiteral("T.C."), bold, Qt::AlignCenter));
    value(QRectF(0, 24, 100, 5), "QRBEL", bold, Qt::AlignCenter);
    band.add(Item::label(QRectF(128, 19, 24, 5), QStringLiteral("Sıra No :"), bold));
    value(QRectF(152, 19, 38, 5), "QRTESNO");
    band.add(Item::label(QRectF(128, 25, 24, 5), QStringLiteral("Yevmiye :"), bold));
    value(QRectF(152, 25, 38, 5), "QRYEVNO");

    // The ruled table: four rows of caption and value.
    const double top = 34;
    // The rows start at 34, 43, 52 and 61 mm and the frame closes at 70, clear of the text at 76.
    // Another row would run into that text.
    const double rowMm = 9;
    band.add(Item::frame(QRectF(0, top, 190, 4 * rowMm), 0.3));
    band.add(Item::line(QPointF(62, top), QPointF(62, top + 4 * rowMm), 0.2));
    const char* captions[] = {"Teslim Edilen Tutar", "Teslim Edilecek Banka Adı", "Kimin Tarafından Teslim Edildiği",
                              "Teslim Edilme Nedeni"};
    const char* fields[] = {"QRTUTAR", "QRBANSUB", "QRKIMTES", "QRTESNED"};
    // captions and fields are parallel arrays: entry i of both makes row i, and the count must
    // agree with the 4 in the frame's height.
    for (int i = 0; i < 4; ++i) {
        const double y = top + i * rowMm;
        // The frame already draws the top edge of row 0.
        if (i > 0) band.add(Item::line(QPointF(0, y), QPointF(190, y), 0.2));
        band.add(Item::label(QRectF(1, y, 60, rowMm), QString::fromUtf8(captions[i]), bold));
        value(QRectF(64, y, 125, rowMm), QString::fromLatin1(fields[i]));
    }

    // This caption and the next three items read as one sentence: the amount in words, then the
    // account number and its closing text.
    band.add(Item::label(QRectF(0, 76, 38, 6), QStringLiteral("Yukarıda yazılı yalnız")));
    value(QRectF(38, 76, 152, 6), "QRYAZIYLA");
    value(QRectF(0, 84, 40, 6), "QRHESNO");
    band.add(Item::label(QRectF(40, 84, 150, 6),
                         QStringLiteral("nolu hesabınıza alacak kaydedilmek üzere tahsil edilmiştir.")));

    value(QRectF(0, 100, 95, 5), "QRBANKA", bold);
    value(QRectF(0, 105, 95, 5), "QRSUBE");
    value(QRectF(0, 110, 95, 5), "QRTAR");
    value(QRectF(110, 100, 80, 5), "QRSAY", bold, Qt::AlignCenter);
    value(QRectF(110, 105, 80, 5), "QRSGOR", normal, Qt::AlignCenter);
    band.add(Item::label(QRectF(0, 122, 12, 5), QStringLiteral("User:")));
    value(QRectF(12, 122, 90, 5), "lbluser");
    return band;
}

} // namespace

QHash<QString, QString> deliveryNoteLabels(const DeliveryNotePrint& p)
{
    const DeliveryNote& n = p.note;
    QHash<QString, QString> l;
    l["QRBEL"] = p.institution;
    l["QRTESNO"] = QString::number(n.SIRNO);
    l["QRYEVNO"] = QString::number(p.YEVNO);
    l["QRTUTAR"] = report::amountText(n.TUTAR.units()) + QStringLiteral(" TL.");
    l["QRBANSUB"] = n.BANKA + QLatin1Char(' ') + n.SUBE;
    l["QRKIMTES"] = p.KIMTES;
    l["QRTESNED"] = n.TESNED;
    // Throws for an amount that has no wording, which ends the constructor before anything is
    // shown.
    l["QRYAZIYLA"] = shell::AmountInWords(n.TUTAR.roundedToCents());
    l["QRHESNO"] = n.BANHES;
    l["QRBANKA"] = n.BANKA;
    l["QRSUBE"] = n.SUBE;
    // An invalid date gives an empty text here.
    l["QRTAR"] = n.TARIH.toString(QStringLiteral("dd.MM.yyyy"));
    l["QRSAY"] = p.SAY;
    l["QRSGOR"] = p.SUNV;
    l["lbluser"] = p.user;
    return l;
}

TQRTESMUZ::TQRTESMUZ(const DeliveryNotePrint& print)
{
    layout_.page = report::PageSetup::a4Portrait();
    layout_.page.topMm = 10;
    layout_.documentTitle = title();
    layout_.title = copyBand(false);
    // For a single copy the summary band keeps its default state.
    if (print.twoCopies) layout_.summary = copyBand(true);
    const QHash<QString, QString> labels = deliveryNoteLabels(print);
    for (const QString& name : kLabelNames) {
        // A name without an entry in the map yields an empty text rather than an error.
        layout_.parameters[name] = labels.value(name);
        // The second copy repeats every filled field of the first.
        if (print.twoCopies) layout_.parameters[copyName(name, true)] = labels.value(name);
    }
}

report::PageModel TQRTESMUZ::render() const
{
    // No rows are fed between construction and finish(): the note consists of its title and
    // summary bands.
    report::Renderer renderer(layout_);
    return renderer.finish();
}

bool TESYAZ(db::Connection& accountingDb, shell::GlobalSettings& settings, const QString& YIL, qint64 TESNO,
            qint64 YEVNO, bool twoCopies, const QString& currentAccountText)
{
    try {
        const std::optional<DeliveryNote> note = readDeliveryNote(accountingDb, YIL, TESNO);
        // Thrown inside the try so that a missing note takes the same path as a database failure,
        // with this text as the detail shown.
        if (!note) throw std::runtime_error("Teslimat müzekkeresi bulunamadı.");
        DeliveryNotePrint print;
        print.note = *note;
        print.KIMTES = currentAccountText;
        print.institution = settings.ETANIM.KURUM;
        print.YEVNO = YEVNO;
        print.user = shell::reportHeader(settings, QDate()).user;
        print.twoCopies = twoCopies;
        auto q = accountingDb.prepare(QStringLiteral("SELECT SAY,SUNV FROM TANIM"));
        q.exec();
        // Just the first row is read; without one SAY and SUNV stay empty and the note is still
        // printed.
        if (q.next()) {
            print.SAY = q.value(0).toString().trimmed();
            print.SUNV = q.value(1).toString().trimmed();
        }
        const TQRTESMUZ layout(print);
        // The pages are complete before the flag below is touched, so a failure in reading or
        // layout leaves it as it was.
        const report::PageModel model = layout.render();
        // The summary underneath must not query again when the preview closes.
        const shell::PrintingFlag flag(settings.NestedPrintingInProgress, shell::PrintingFlag::After::Kept);
        report::previewOrPrint(model, QStringLiteral("E"), report::PrinterSetUp::OnlyBeforePrint);
        // True means that the preview call ended without an exception, not that paper was printed.
        return true;
    } catch (const std::exception& e) {
        // Three lines are shown: the fixed message, the first line of the error's text and its
        // class. For a missing note the last one is std::runtime_error.
        shell::showWarning(kDeliveryNotePrintFailedMessage + QLatin1Char('\n') +
                           QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') +
                           errorClassName(e));
        return false;
    }
}

} // namespace accounting
