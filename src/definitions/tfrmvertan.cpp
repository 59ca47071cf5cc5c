/*
 * Edits the tax amounts of one year at a time, with the year typed above the grid. prepare()
 * starts from the year in the registry settings, and yearTyped() moves the grid to another year by
 * posting, changing the scope and reading again. shownYear_ and the grid's DONEM scope are set
 * together in both places and have to stay equal.
 */
#include "definitions/tfrmvertan.h"

#include "definitions/cleaning_tax.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace definitions {

TFRMVERTAN::TFRMVERTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ReferenceScreen(dm, settings, kCleaningTaxRight, parent)
{
    setObjectName("TFRMVERTAN");
    setWindowTitle(QStringLiteral("ÇTV VERGİ TUTARI"));
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral(" Vergi Yılı"), this));
    YearEdit = new QLineEdit(this);
    YearEdit->setMaxLength(4);
    // The pattern also accepts zero to three digits, so that a year can be cleared and typed digit
    // by digit.
    YearEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), YearEdit));
    yearRow->addWidget(YearEdit);
    yearRow->addStretch();
    layout->addLayout(yearRow);
    TaxGrid = addGrid(cleaningTaxTable(), this);
    layout->addWidget(TaxGrid);
    KayitSil = addDeleteItem(TaxGrid, QStringLiteral("Kayıt Sil"));
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")}, {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));
    bindSaveAndCancel(BtnKayit, BtnVazgec);
    // textEdited comes from the user's typing and not from setText(), so filling the field in code
    // does not start a reload.
    connect(YearEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        shell::runGuarded([this, text] { yearTyped(text); });
    });
}

void TFRMVERTAN::prepare()
{
    const QSignalBlocker quiet(YearEdit);
    YearEdit->setText(settings_.registry.YIL);
    shownYear_ = settings_.registry.YIL;
    TaxGrid->rows().setScope({{"DONEM", shownYear_}});
}

void TFRMVERTAN::yearTyped(const QString& text)
{
    if (YearEdit->text() != text) {
        const QSignalBlocker quiet(YearEdit);
        YearEdit->setText(text);
    }
    // With 2024 shown, deleting a digit gives 202 and the grid stays as it is; typing 5 then gives
    // 2025 and goes on. Coming back to 2024 instead ends here, without a second read.
    if (!cleaningTaxYearComplete(text) || text == shownYear_) return;
    // The amount being typed belongs to the year it was typed under.
    if (!TaxGrid->postPending()) return;
    // The scope has to change before reload(), which would otherwise read the former year's rows
    // again.
    shownYear_ = text;
    TaxGrid->rows().setScope({{"DONEM", shownYear_}});
    TaxGrid->reload();
}

} // namespace definitions
