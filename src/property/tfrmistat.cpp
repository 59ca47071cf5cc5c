/*
 * Shows the property register's totals and five breakdown tables, and prints or exports them. Each
 * showing calls activate, which reads all figures into statistics_ in one go unless a print is in
 * progress, and showFigures spreads them over the labels and tables. The print and the export work
 * from that same statistics_ and read nothing again, so paper, sheet and screen agree.
 */
#include "property/tfrmistat.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "property/property_list_exports.h"
#include "property/property_list_statement.h"
#include "property/tqristat.h"
#include "shell/excaktar.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/printing_flag.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace property {

namespace {

// Each text is both the caption on the window and the key of its value label in figures_.
// showFigures looks the labels up by the same texts, so a caption changed here has to be changed
// there letter for letter, "Muaf ZerpaSayısı" without its space included. The order here sets the
// place on the window.
const char* const kFigures[] = {"Mükellef Sayısı",        "Zerpa Sayısı",          "Bina Sayısı",
                                "Arsa Sayısı",            "Arazi Sayısı",          "Kaloriferli Bina Sayısı",
                                "Asansörlü Bina Sayısı",  "Toplam Bina Arsa M2",   "Toplam Arsa Yüzölçümü",
                                "Toplam Arazi Yüzölçümü", "Beyan Edilen Mükellef", "Beyan Yapılan Zerpa",
                                "Muaf Mükellef Sayısı",   "Muaf ZerpaSayısı"};

// Starts with no rows; the fill code sets the row count at every reading. The parent given here
// owns the table.
QTableWidget* table(QWidget* parent, const QStringList& heads)
{
    auto* t = new QTableWidget(0, int(heads.size()), parent);
    t->setHorizontalHeaderLabels(heads);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// The item is created without an owner; the table takes it over at setItem and deletes it when
// another item replaces it or its row goes.
QTableWidgetItem* cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void fillGroups(QTableWidget* t, const QList<PropertyStatistics::Group>& groups)
{
    // The rows have to exist before setItem can place a cell in them. A shorter list than last
    // time also drops the surplus rows here.
    t->setRowCount(int(groups.size()));
    for (int i = 0; i < groups.size(); ++i) {
        t->setItem(i, 0, cell(groups[i].name, false));
        t->setItem(i, 1, cell(QString::number(groups[i].count), true));
    }
}

} // namespace

TFRMISTAT::TFRMISTAT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMISTAT"));
    setWindowTitle(QStringLiteral("ZERPA İSTATİSTİK BİLGİLERİ"));
    setScreenRight(shell::right_code::kReports);
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* general = new QGroupBox(QStringLiteral("GENEL BİLGİLER"), this);
    auto* grid = new QGridLayout(general);
    int i = 0;
    for (const char* caption : kFigures) {
        const QString c = QString::fromUtf8(caption);
        // Seven figures go under each other, then a new pair of columns begins: figure 9 (counted
        // from 0) gets row 9 % 7 = 2, its caption in column (9 / 7) * 2 = 2 and its value in
        // column 3.
        grid->addWidget(new QLabel(c, general), i % 7, (i / 7) * 2);
        auto* value = new QLabel(general);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFrameShape(QFrame::StyledPanel);
        value->setMinimumWidth(110);
        grid->addWidget(value, i % 7, (i / 7) * 2 + 1);
        figures_.insert(c, value);
        ++i;
    }
    top->addWidget(general);
    auto* places = new QGroupBox(QStringLiteral("MAHALLELERE GÖRE ZERPA BİLGİLERİ"), this);
    auto* placesLayout = new QVBoxLayout(places);
    DBGrid1 = table(places, {QStringLiteral("MAHALLESİ"), QStringLiteral("Zerpa"), QStringLiteral("Bina"),
                             QStringLiteral("Arsa"), QStringLiteral("Arazi")});
    placesLayout->addWidget(DBGrid1);
    top->addWidget(places, 1);
    layout->addLayout(top, 1);

    auto* groups =
        new QGroupBox(QStringLiteral("Bina kullanım Şekli,İnşaat türü,İnşaat sınıf ve Arazi Cinsi Bilgileri"), this);
    auto* groupsLayout = new QHBoxLayout(groups);
    DBGrid2 = table(groups, {QStringLiteral("Bina Kullanım Şekli"), QStringLiteral("Sayısı")});
    DBGrid4 = table(groups, {QStringLiteral("Bina İnşaat Türü"), QStringLiteral("Sayısı")});
    DBGrid3 = table(groups, {QStringLiteral("Bina İnşaat Sınıfı"), QStringLiteral("Sayısı")});
    DBGrid5 = table(groups, {QStringLiteral("Arazi Cinsi"), QStringLiteral("Sayısı")});
    // The tables stand in the order 2, 4, 3, 5, so usage, construction type, construction class
    // and field kind run from left to right; the member numbers do not follow the layout.
    for (QTableWidget* t : {DBGrid2, DBGrid4, DBGrid3, DBGrid5}) groupsLayout->addWidget(t);
    layout->addWidget(groups, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("F7-Fiş Yazdır"), this);
    SpeedButton1 = new QPushButton(QStringLiteral("Excel Aktar"), this);
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    // Without this, Enter in a dialog could press one of these buttons.
    for (QPushButton* b : {BitBtn2, SpeedButton1, BitBtn1}) b->setAutoDefault(false);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Print, BitBtn2, [this] { print(); });
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(false); });
    // The export has no command of its own, so its click is wrapped in runGuarded here.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { exportSheet(); }); });
}

void TFRMISTAT::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // An exception must not escape from a Qt event handler, so the reading runs inside the guard.
    shell::runGuarded([this] { activate(); });
}

void TFRMISTAT::activate()
{
    // Back from its own print: the figures stay as they were read.
    if (settings_.PrintingInProgress) return;
    // Counted before the reading, so a reading that throws counts too; statistics_ and the labels
    // then keep their earlier contents.
    ++reads_;
    // A year text that is not a number becomes 0 through toInt.
    statistics_ = readPropertyStatistics(dm_.main().params(), settings_.registry.YIL.toInt());
    showFigures(statistics_);
}

void TFRMISTAT::showFigures(const PropertyStatistics& s)
{
    // A caption that is not in figures_ would give a null label, which is used at once, so each
    // text below has to be one of kFigures.
    const auto set = [this](const char* caption, const QString& text) { figures_.value(QString::fromUtf8(caption))->setText(text); };
    set("Mükellef Sayısı", countText(s.taxpayers));
    set("Zerpa Sayısı", countText(s.properties));
    set("Bina Sayısı", countText(s.buildings));
    set("Arsa Sayısı", countText(s.plots));
    set("Arazi Sayısı", countText(s.fields));
    set("Kaloriferli Bina Sayısı", countText(s.heatedBuildings));
    set("Asansörlü Bina Sayısı", countText(s.liftBuildings));
    set("Toplam Bina Arsa M2", areaText(s.buildingLandArea));
    set("Toplam Arsa Yüzölçümü", areaText(s.plotArea));
    set("Toplam Arazi Yüzölçümü", areaText(s.fieldArea));
    set("Beyan Edilen Mükellef", QString::number(s.declaredTaxpayers));
    set("Beyan Yapılan Zerpa", QString::number(s.declaredProperties));
    set("Muaf Mükellef Sayısı", QString::number(s.exemptTaxpayers));
    set("Muaf ZerpaSayısı", QString::number(s.exemptProperties));

    // Set before the loop so that each row exists when its cells are placed; with no
    // neighbourhoods the table is emptied.
    DBGrid1->setRowCount(int(s.neighbourhoods.size()));
    for (int i = 0; i < s.neighbourhoods.size(); ++i) {
        const PropertyStatistics::Neighbourhood& n = s.neighbourhoods[i];
        DBGrid1->setItem(i, 0, cell(n.MAHALLE, false));
        DBGrid1->setItem(i, 1, cell(countText(n.properties), true));
        DBGrid1->setItem(i, 2, cell(countText(n.buildings), true));
        DBGrid1->setItem(i, 3, cell(countText(n.plots), true));
        DBGrid1->setItem(i, 4, cell(countText(n.fields), true));
    }
    // Each list has to go to the table whose heading names it: types belong to DBGrid4 and classes
    // to DBGrid3.
    fillGroups(DBGrid2, s.usages);
    fillGroups(DBGrid4, s.constructionTypes);
    fillGroups(DBGrid3, s.constructionClasses);
    fillGroups(DBGrid5, s.fieldKinds);
}

void TFRMISTAT::print()
{
    // Takes the figures as last read, even if the register has changed since.
    const TQRISTAT layout(shell::reportHeader(settings_, QDate::currentDate()), statistics_);
    const report::PageModel pages = layout.render(statistics_);
    // Has to stay a named local: it lives until the end of the method and so covers the whole
    // preview or print. A show event in that time finds PrintingInProgress raised, and activate
    // returns without reading.
    const shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::Lowered);
    report::previewOrPrint(pages, settings_.ETANIM.ONIZ);
}

QString TFRMISTAT::exportSheet()
{
    // The path is settled first, because the sheet must be completely written before it is opened.
    // It is also returned, so a caller other than the button can find the file.
    const QString path = shell::newSpreadsheetPath(QStringLiteral("ZerpaIstatistik"));
    exportPropertyStatistics(statistics_, settings_.ETANIM.KURUM, settings_.registry.YIL, path);
    shell::openSpreadsheet(path);
    return path;
}

} // namespace property
