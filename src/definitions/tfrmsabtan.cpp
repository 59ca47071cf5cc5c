/*
 * Edits accrual templates in one grid and the lines of the template under the cursor in a second,
 * linked on SNO. prepare() fills the pick lists from the main connection, and afterReload() sets
 * the name field to the current row. That field is a second way into the ACIK column: cursor moves
 * copy the column out, finished typing goes back through the grid.
 */
#include "definitions/tfrmsabtan.h"

#include "definitions/accrual_templates.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace definitions {

TFRMSABTAN::TFRMSABTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ReferenceScreen(dm, settings, kTemplatesRight, parent)
{
    setObjectName("TFRMSABTAN");
    setWindowTitle(QStringLiteral("TAHAKKUK ŞABLON TANIMLARI"));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("TAHAKKUK TANIMLARI"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    TemplateGrid = addGrid(templatesTable({}), this);
    layout->addWidget(TemplateGrid);
    NameEdit = new QLineEdit(this);
    NameEdit->setMaxLength(20);
    layout->addWidget(NameEdit);
    auto* detail = new QLabel(QStringLiteral("TAHAKKUK HAREKET DETAYI"), this);
    detail->setAlignment(Qt::AlignCenter);
    layout->addWidget(detail);
    LineGrid = addGrid(templateLinesTable({}, {}), this);
    layout->addWidget(LineGrid);
    TemplateSil = addDeleteItem(TemplateGrid, QStringLiteral("Tanım Sil"));
    LineSil = addDeleteItem(LineGrid, QStringLiteral("Tanım Sil"));
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")}, {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));
    bindSaveAndCancel(BtnKayit, BtnVazgec);
    linkDetail(TemplateGrid, "SNO", LineGrid, "SNO");
    // The name below the grid follows the template under the cursor and types into it.
    TemplateGrid->currentRowChanged = [this, follow = TemplateGrid->currentRowChanged] {
        // The assignment replaces the handler set up to here, so that one was copied into the
        // capture and still runs first.
        if (follow) follow();
        showName();
    };
    connect(NameEdit, &QLineEdit::editingFinished, this, [this] {
        shell::runGuarded([this] {
            const ReferenceRows& rows = TemplateGrid->rows();
            // editingFinished also comes when the field merely loses focus; without the
            // comparison, leaving it would count as an edit of the row.
            if (rows.current() < 0 || NameEdit->text() == rows.value(rows.current(), "ACIK").toString()) return;
            // When the grid does not take the text, the field goes back to the row's own value.
            if (!TemplateGrid->typeText("ACIK", NameEdit->text())) showName();
        });
    });
}

void TFRMSABTAN::prepare()
{
    // The choices are attached by position in each table's field list, so reordering those fields
    // means changing the indexes here.
    db::Connection& c = dm_.main();
    TemplateGrid->rows().table().fields[2].choices = meterStates(c);
    LineGrid->rows().table().fields[1].choices = templateAccountCodes(c);
    LineGrid->rows().table().fields[2].choices = templateAccountNames(c);
}

void TFRMSABTAN::afterReload()
{
    showName();
}

void TFRMSABTAN::showName()
{
    const QSignalBlocker quiet(NameEdit);
    const ReferenceRows& rows = TemplateGrid->rows();
    NameEdit->setText(rows.current() >= 0 ? rows.value(rows.current(), "ACIK").toString() : QString());
}

} // namespace definitions
