/*
 * Shows and saves one construction cost, keyed by period, type, class and usage. An opening that
 * the window system did not cause runs activate(), which refills the lists and, for a change,
 * reads the stored row into original_, so setRequest() has to come before the dialog is shown.
 * KAYITISLEMI() builds a row from the controls and passes it to saveCost() together with
 * original_, which lets a save made elsewhere meanwhile be noticed. The dialog closes itself after
 * a successful save.
 */
#include "definitions/tfrmimbgir.h"

#include "common/figure_limits.h"
#include "common/typed_amount.h"

#include "definitions/depreciation.h"
#include "definitions/reference_grid.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace definitions {

namespace {

void fill(QComboBox* box, const QList<Choice>& items)
{
    box->clear();
    for (const Choice& c : items) box->addItem(c.text, c.value);
    // Qt selects the first item added to an empty box; -1 undoes that, so a list nobody touched
    // does not count as a choice.
    box->setCurrentIndex(-1);
}

// With nothing picked the code is 0, and that 0 goes into the key given to saveCost().
qint64 codeOf(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

} // namespace

TFRMIMBGIR::TFRMIMBGIR(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMIMBGIR");
    setWindowTitle(QStringLiteral("BİNA İNŞAAT MALİYET BEDELİ"));
    setScreenRight(kConstructionCostsRight);
    auto* layout = new QVBoxLayout(this);
    Heading = new QLabel(this);
    Heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(Heading);
    auto* form = new QFormLayout;
    TypeBox = new QComboBox(this);
    ClassBox = new QComboBox(this);
    UsageBox = new QComboBox(this);
    CostEdit = new QLineEdit(this);
    // Limits the characters, not the form: a minus sign cannot be typed, but "1.2.3" can, and
    // readTypedAmount() judges it on saving.
    CostEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), CostEdit));
    form->addRow(QStringLiteral("İnşaat Türü"), TypeBox);
    form->addRow(QStringLiteral("İnşaat Sınıfı"), ClassBox);
    form->addRow(QStringLiteral("Kullanım Şekli"), UsageBox);
    form->addRow(QStringLiteral("Bedeli"), CostEdit);
    layout->addLayout(form);
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnIptal, QStringLiteral("F6-İptal")}}));
    bindCommand(shell::Command::Save, BtnKayit, [this] { KAYITISLEMI(); },
                {kConstructionCostsRight, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnIptal, [this] { closeFromButton(false); });
}

// A code missing from the list gives index -1, which empties the box and returns false.
bool TFRMIMBGIR::pick(QComboBox* box, qint64 code)
{
    const int index = box->findData(code);
    box->setCurrentIndex(index);
    return index >= 0;
}

void TFRMIMBGIR::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Shown again by the window system (restored from the task bar): the screen goes on as it was.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

void TFRMIMBGIR::activate()
{
    db::Connection& c = dm_.main();
    fill(TypeBox, constructionTypes(c));
    fill(ClassBox, constructionClasses(c));
    fill(UsageBox, usages(c));
    CostEdit->clear();
    // Forgets the row of an earlier opening; a change without original_ is refused by
    // KAYITISLEMI().
    original_.reset();
    const bool change = request_.mode == OpenMode::Change;
    Heading->setText(change ? QStringLiteral("BİLGİ DEĞİŞİKLİĞİ") : QStringLiteral("BİLGİ EKLEME"));
    HAKVER();
    if (!change) return;
    const CostKey key = request_.key;
    const auto row = findCost(c, key);
    if (!row) {
        shell::showWarning(costSaveMessage(CostSave::NotFound));
        // Closed once the opening is over: a window cannot go away while it is being shown.
        QTimer::singleShot(0, this, [this] { closeFromButton(false); });
        return;
    }
    original_ = *row;
    pick(TypeBox, key.ITURKOD);
    pick(ClassBox, key.ISINKOD);
    pick(UsageBox, key.KSKOD);
    // A stored row may have no cost; the field then stays empty, not zero.
    if (row->BEDEL) CostEdit->setText(typedAmountText(*row->BEDEL));
}

void TFRMIMBGIR::HAKVER()
{
    shell::applyRights(settings_, kConstructionCostsRight,
                       {{BtnKayit, shell::Right::Add}, {BtnKayit, shell::Right::Change}});
}

bool TFRMIMBGIR::KAYITISLEMI()
{
    const bool change = request_.mode == OpenMode::Change;
    if (change && !original_) {
        shell::showWarning(costSaveMessage(CostSave::NotFound));
        return false;
    }
    CostRow input;
    // The period comes from the request, since the dialog has no control for it.
    input.key = {request_.key.DONEM, codeOf(TypeBox), codeOf(ClassBox), codeOf(UsageBox)};
    // An empty field is accepted and leaves BEDEL unset, which is different from a cost of 0.
    if (!CostEdit->text().trimmed().isEmpty()) {
        const TypedAmount cost = readTypedAmount(CostEdit->text());
        if (!cost) {
            shell::showWarning(cost.message(kInvalidValueMessage));
            return false;
        }
        // A cost per m²: the valuation multiplies it by a floor area.
        if (const QString refusal = unitValueRefusal(*cost.value); !refusal.isEmpty()) {
            shell::showWarning(kInvalidValueMessage + "\n" + refusal);
            return false;
        }
        input.BEDEL = cost.value;
    }
    // For a new cost no original is passed, so there is no earlier row to compare with.
    const CostSave result = saveCost(dm_.main(), input, change ? original_ : std::nullopt);
    if (result == CostSave::ChangedMeanwhile) {
        // Another desk saved the cost meanwhile: nothing was written; the dialog shows it as it is now.
        shell::showWarning(costSaveMessage(result));
        // Reading again replaces what was typed and renews original_, so the next F5 is compared
        // with the row now stored.
        activate();
        return false;
    }
    if (result != CostSave::Saved) {
        shell::showWarning(costSaveMessage(result));
        return false;
    }
    closeFromButton(true);
    return true;
}

} // namespace definitions
