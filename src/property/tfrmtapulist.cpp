/*
 * Lists title deeds by five typed texts, a match mode and a neighbourhood. The widgets are the
 * single source of the conditions: filter() reads them, statement() builds the query from them,
 * and both print() and exportSheet() take a fresh statement. Typing does not query directly but
 * restarts TypingPause, whose timeout runs SORGULA; the check box and the neighbourhood go through
 * filterChanged() instead.
 */
#include "property/tfrmtapulist.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "property/property_list_columns.h"
#include "property/property_list_exports.h"
#include "property/tqrtapulist.h"
#include "shell/excaktar.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace property {

TFRMTAPULIST::TFRMTAPULIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent)
    : PropertyListScreen(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMTAPULIST"));
    TypingPause = new QTimer(this);
    // Single shot with a restart at each change: keys at 0, 200 and 350 ms lead to one query at
    // 650 ms.
    TypingPause->setSingleShot(true);
    TypingPause->setInterval(300);
    connect(TypingPause, &QTimer::timeout, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    setWindowTitle(QStringLiteral("ZERPA LİSTESİ"));
    setScreenRight(shell::right_code::kReports);

    const auto edit = [this](const QString& caption, int width) {
        auto* e = new QLineEdit(FilterPanel);
        e->setMaxLength(width);
        addFilter(caption, e);
        // With RSOR "A" the list follows the typing once it pauses, not at every key.
        connect(e, &QLineEdit::textChanged, this, [this] {
            // Texts set while filling_ is up start no query.
            if (!filling_ && queriesAtOnce()) TypingPause->start();
        });
        return e;
    };
    EPAFTA = edit(QStringLiteral("Pafta"), 25);
    EADA = edit(QStringLiteral("Ada"), 15);
    EPARSEL = edit(QStringLiteral("Parsel"), 15);
    ECILT = edit(QStringLiteral("Cilt"), 15);
    ESAYFA = edit(QStringLiteral("Sayfa"), 15);
    // Enter moves on through the five texts, from "Sayfa" back to "Pafta".
    const QList<QLineEdit*> order = {EPAFTA, EADA, EPARSEL, ECILT, ESAYFA};
    for (int i = 0; i < order.size(); ++i) {
        // The remainder closes the circle: from index 4, "Sayfa", (4 + 1) % 5 gives 0, "Pafta".
        QLineEdit* next = order[(i + 1) % order.size()];
        connect(order[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    CheckBox1 = new QCheckBox(QStringLiteral("İçinde Ara"), FilterPanel);
    // Ticked before the signal is connected, so building the window does not set off
    // filterChanged().
    CheckBox1->setChecked(true);
    addFilter(QString(), CheckBox1);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { filterChanged(); });
    neighbourhood_ = addCodeFilter(QStringLiteral(" Mahalle Adı"), CodeTable::Neighbourhood);
    connect(neighbourhood_.combo, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        // filter() reads neighbourhood_.code and not the combo box, so the pick has to be taken
        // over before filterChanged() is called.
        shell::runGuarded([this] { neighbourhood_.pick(connection()); });
        filterChanged();
    });

    addPrintButton(QStringLiteral("F7- Yazdır"), [this] { print(); });
    SpeedButton1 = new QPushButton(QStringLiteral("Excel Aktar"), this);
    SpeedButton1->setAutoDefault(false);
    // Inserted before the last item of the row, which stays last: with three items the button
    // takes index 2 and the former last one moves to 3.
    buttonRow()->insertWidget(buttonRow()->count() - 1, SpeedButton1);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { exportSheet(); }); });

    setColumns(ListColumns{
        PropertyListModel::plain(QStringLiteral("Mük. No"), QStringLiteral("MUKNO"), true),
        {QStringLiteral("Adı Soyadı"),
         [](const ListRow& r) {
             return titleDeedName(r.text(QStringLiteral("TUR")), r.text(QStringLiteral("ADI")),
                                  r.text(QStringLiteral("SOYADI")), r.text(QStringLiteral("KURUM")));
         },
         false, {}},
        kindColumn().first(),
        PropertyListModel::plain(QStringLiteral("Mahalle"), QStringLiteral("MAHALLE")),
        PropertyListModel::plain(QStringLiteral("Cadde/Sokak"), QStringLiteral("CADDE")),
        PropertyListModel::plain(QStringLiteral("Apartman"), QStringLiteral("APT")),
        PropertyListModel::plain(QStringLiteral("K./D.No"), QStringLiteral("KD")),
    } + deedColumns() + ListColumns{PropertyListModel::area(QStringLiteral("M2"), QStringLiteral("YUZOLC"))});
}

void TFRMTAPULIST::setUp()
{
    neighbourhood_.fill(connection());
    EPAFTA->setFocus();
}

void TFRMTAPULIST::runPendingQuery()
{
    // Does nothing unless a query is waiting. The timer is stopped first, otherwise its timeout
    // would run the same query a second time.
    if (!TypingPause->isActive()) return;
    TypingPause->stop();
    SORGULA();
}

TitleDeedListFilter TFRMTAPULIST::filter() const
{
    TitleDeedListFilter f;
    f.PAFTA = EPAFTA->text();
    f.ADA = EADA->text();
    f.PARSEL = EPARSEL->text();
    f.CILT = ECILT->text();
    f.SAYFA = ESAYFA->text();
    // The tick chooses between matching the beginning of a value and matching the whole of it, for
    // all five texts alike.
    f.prefix = CheckBox1->isChecked();
    f.MKOD = neighbourhood_.code;
    return f;
}

ListStatement TFRMTAPULIST::statement() const
{
    return titleDeedListStatement(filter(), dm_.main().type());
}

void TFRMTAPULIST::print()
{
    // Built from the fields as they stand now, so a text typed within the last 300 ms already
    // counts although the list on screen has not followed yet.
    const ListStatement s = statement();
    const TQRTAPULIST layout(shell::reportHeader(settings().header, QDate::currentDate()), settings().YIL);
    printList(layout.list(), s);
}

QString TFRMTAPULIST::exportSheet()
{
    // One statement serves both the count and the export, so the progress total and the rows
    // written rest on the same conditions even if a field changes meanwhile.
    const ListStatement s = statement();
    ExportProgressWindow progress(this, s.count(connection()));
    const QString path = shell::newSpreadsheetPath(QStringLiteral("TapuListesi"));
    exportTitleDeedList(connection(), s, settings().header.institution, settings().YIL, path,
                        [&progress](qint64 done) { progress.set(done); });
    // Opened only after exportTitleDeedList has returned, so an export that ends in an exception
    // opens no file.
    shell::openSpreadsheet(path);
    return path;
}

} // namespace property
