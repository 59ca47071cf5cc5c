/*
 * Lists the properties without a declaration for the year typed in the one filter box, and prints
 * that list. The constructor builds the box, the print button and the columns; setUp then puts the
 * work year from the settings in the box. Both the list and the print take their query from
 * statement, which turns away any year that is not four digits long.
 */
#include "property/tfrmbyelist.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "property/property_list_columns.h"
#include "property/property_list_checks.h"
#include "property/property_list_filters.h"
#include "property/tqrbyelist.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace property {

TFRMBYELIST::TFRMBYELIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent)
    : PropertyListScreen(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMBYELIST"));
    setWindowTitle(QStringLiteral("BEYAN YAPILMAMIŞ ZERPA LİSTESİ"));
    setScreenRight(shell::right_code::kReports);
    ME1 = new QLineEdit(FilterPanel);
    ME1->setObjectName(QStringLiteral("ME1"));
    ME1->setMaxLength(4);
    ME1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), ME1));
    addFilter(QStringLiteral("Dönemi"), ME1);
    connect(ME1, &QLineEdit::textChanged, this, [this] {
        // A partly typed year leaves the list alone: going from 2023 to 2024 passes through 202,
        // which reads nothing, and the fourth digit starts the new reading.
        if (ME1->text().size() == 4) filterChanged();
    });
    addPrintButton(QStringLiteral("F7- Yazdır"), [this] { print(); });
    setColumns(kindColumn() + ownerColumns() + ListColumns{
        PropertyListModel::plain(QStringLiteral("Zerpa No"), QStringLiteral("EMHARNO"), true),
        PropertyListModel::area(QStringLiteral("Yüzölçümü"), QStringLiteral("YUZOLC")),
        PropertyListModel::plain(QStringLiteral("Açıklama"), QStringLiteral("PAFADA")),
        {QStringLiteral("H.Durumu"), [](const ListRow& r) { return taxMarkText(r.text(QStringLiteral("VERGI"))); }, false,
         {}},
    });
}

void TFRMBYELIST::setUp()
{
    ME1->setText(settings().YIL);
}

ListStatement TFRMBYELIST::statement() const
{
    // The validator also lets through an empty or shorter text, so the length is tested again
    // here; Abort then leaves the caller without a statement.
    if (ME1->text().size() != 4) {
        shell::showWarning(QStringLiteral("DİKKAT! Beyan Dönemi Dört Haneli Olarak Girilmelidir.."));
        throw shell::Abort{};
    }
    return undeclaredListStatement(ME1->text().toInt(), dm_.main().type());
}

void TFRMBYELIST::print()
{
    // Made before printWith is entered, so a year of the wrong length ends the print before a
    // layout exists.
    const ListStatement s = statement();
    printWith([&] {
        const TQRBYELIST layout(shell::reportHeader(settings().header, QDate::currentDate()), ME1->text());
        return layout.render(connection(), s);
    });
}

} // namespace property
