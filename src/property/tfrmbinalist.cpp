/*
 * Lists buildings either from the declarations of a typed year or from the property rows, and
 * gives the same selection to the printer and the city sheet. filter() collects the widgets'
 * values and statement() turns them into SQL, refusing an incomplete year with a warning and
 * shell::Abort. print() and exportCitySheet() both call statement() first, so a refused year stops
 * them before a layout or file is begun.
 */
#include "property/tfrmbinalist.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "property/property_list_columns.h"
#include "property/property_list_exports.h"
#include "property/tqrbinalist.h"
#include "shell/excaktar.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace property {

TFRMBINALIST::TFRMBINALIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent)
    : BuildingFilterScreen(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMBINALIST"));
    setWindowTitle(QStringLiteral("BİNA LİSTESİ"));
    setScreenRight(shell::right_code::kReports);

    addSortChoice(ownerListOrderCaptions());
    addPlaceFilters();
    addBuildingFilters();
    ComboBox9 = addCombo(QStringLiteral("Yerleşim"), settlementCaptions());
    Edit1 = addTaxpayerNumberBox();
    ComboBox10 = addCombo(QStringLiteral("Beyan Durumu"), {QStringLiteral("Evet"), QStringLiteral("Hayır")});
    ME1 = new QLineEdit(FilterPanel);
    ME1->setObjectName(QStringLiteral("ME1"));
    ME1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), ME1));
    ME1->setMaxLength(4);
    addFilter(QStringLiteral("Beyan Yılı"), ME1);
    // Takes the last label in the panel as the caption of the year box, so it must directly follow
    // the addFilter for ME1; a filter added in between would be hidden and shown in its place.
    STBYIL = FilterPanel->findChildren<QLabel*>().last();

    // "Yerleşim" has no handler of its own: a new choice counts at the next query.
    connect(ComboBox10, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 is "Evet", the declarations; only they are chosen by year, so the box and its
        // caption vanish for "Hayır".
        STBYIL->setVisible(index == 0);
        ME1->setVisible(index == 0);
        filterChanged();
    });
    connect(ME1, &QLineEdit::textChanged, this, [this] {
        // Typing 2024 asks for the list once, at the fourth digit, and not for 2, 20 and 202.
        if (yearComplete()) filterChanged();
    });

    addPrintButton(QStringLiteral("F7- Yazdır"), [this] { print(); });
    addExportButton(QStringLiteral("Excel Aktar"), QStringLiteral("ZERPA BİNA LİSTESİ"));
    SpeedButton1 = new QPushButton(QStringLiteral("Şehircilik B."), this);
    SpeedButton1->setAutoDefault(false);
    // Placed before the last item of the row, which therefore stays last.
    buttonRow()->insertWidget(buttonRow()->count() - 1, SpeedButton1);
    // statement() can throw shell::Abort, and an exception must not escape from a slot into Qt's
    // event loop.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { exportCitySheet(); }); });
    BtnCikis->setText(QStringLiteral("Çıkış"));

    setColumns(ownerColumns() + placeColumns() + areaShareColumns(QStringLiteral("ARM2"), QStringLiteral("BYUZ")) +
               deedColumns() + buildingColumns() +
               ListColumns{PropertyListModel::plain(QStringLiteral("Açıklama"), QStringLiteral("ACIK"))});
}

void TFRMBINALIST::setUp()
{
    fillPlaceFilters();
    fillBuildingFilters();
    ME1->setText(settings().YIL);
}

bool TFRMBINALIST::yearComplete() const
{
    return ME1->text().size() == 4;
}

BuildingListFilter TFRMBINALIST::filter() const
{
    BuildingListFilter f;
    // Anything but index 1 counts as declarations, also an empty selection, so the year check in
    // statement() then applies.
    f.source = ComboBox10->currentIndex() == 1 ? BuildingListFilter::Source::Properties
                                               : BuildingListFilter::Source::Declarations;
    f.year = ME1->text().toInt();
    putBuildingFilters(f);
    f.settlement = static_cast<Settlement>(std::max(0, ComboBox9->currentIndex()));
    const QString number = Edit1->text().trimmed();
    if (!number.isEmpty()) f.MUKNO = number.toLongLong();
    f.order = static_cast<OwnerListOrder>(sortIndex());
    return f;
}

ListStatement TFRMBINALIST::statement() const
{
    const BuildingListFilter f = filter();
    // The year matters only for declarations; with "Hayır" a half-typed year in the hidden box
    // does not stop the list.
    if (f.source == BuildingListFilter::Source::Declarations && !yearComplete()) {
        shell::showWarning(QStringLiteral("DİKKAT! Beyan Yılı Dört Haneli Olarak Girilmelidir.."));
        throw shell::Abort{};
    }
    return buildingListStatement(f, dm_.main().type());
}

void TFRMBINALIST::print()
{
    const ListStatement s = statement();
    // The heading prints the work year; the values printed beside it are that year's.
    const int year = settings().YIL.toInt();
    const TQRBINALIST layout(shell::reportHeader(settings().header, QDate::currentDate()), settings().YIL);
    printList(layout.list(), s, layout.rowCompleter(connection(), year));
}

QString TFRMBINALIST::exportCitySheet()
{
    const ListStatement s = statement();
    // The rows are counted first to give the progress window its end value; the export then
    // reports the rows done against it.
    ExportProgressWindow progress(this, s.count(connection()));
    const QString path = shell::newSpreadsheetPath(QStringLiteral("SehircilikBina"));
    exportBuildingCityList(connection(), s, {settings().ILADI, settings().ILCE, settings().header.institution}, path,
                           [&progress](qint64 done) { progress.set(done); });
    shell::openSpreadsheet(path);
    return path;
}

} // namespace property
