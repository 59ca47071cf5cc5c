/*
 * Shows the payments screen for one person at a time, found by one of three typed numbers or the
 * search dialog. The routes meet in TEKSICNO_: each lookup sets it, and SORGULA lists that
 * person's taxpayers and makes one current. currentChanged then copies the current row into MUKNO_
 * and TEKSICNO_ and calls the inherited SORGUDET for the panels. refresh_ keeps the grid's own
 * signals from doing this while SORGULA is still filling rows.
 */
#include "collections/tfrmthslst2.h"

#include "accruals/accrual_layouts.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace collections {

TFRMTHSLST2::TFRMTHSLST2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : CollectionPanelsWindow(dm, settings, CollectionView::List2, parent)
{
    setObjectName(QStringLiteral("TFRMTHSLST2"));
    auto* boxes = new QGridLayout;
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    int r = 0;
    // fromUtf8 is needed because the captions are narrow literals holding Turkish letters. The
    // filter installed here gives each box its focus colouring in eventFilter.
    for (auto [caption, box] : {std::pair{"Mükellef No", Edit1}, std::pair{"Sicil No", Edit2}, std::pair{"TC.Kimlik No", Edit3}}) {
        boxes->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        boxes->addWidget(box, r++, 1);
        box->installEventFilter(this);
    }
    SpeedButton3 = new QPushButton(this);
    SpeedButton2 = new QPushButton(this);
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    // In a dialog an auto-default button can be pressed by Enter, the key that submits the number
    // boxes.
    for (QPushButton* b : {SpeedButton3, SpeedButton2}) b->setAutoDefault(false);
    boxes->addWidget(SpeedButton3, 0, 2);
    boxes->addWidget(SpeedButton2, 1, 2);
    leftColumn()->addLayout(boxes);
    leftColumn()->addWidget(new QLabel(QStringLiteral("MÜKELLEF  LİSTESİ"), this));
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Mükellef No"), QStringLiteral("Sicil No"),
                                        QStringLiteral("Adı ve Soyadı"), QStringLiteral("TC.Kimlik No")});
    shell::setUpListGrid(DBGrid1);
    leftColumn()->addWidget(DBGrid1, 1);
    auto* person = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* pg = new QGridLayout(person);
    auto value = [person] { return new QLabel(person); };
    int row = 0;
    // The label is taken by reference to the pointer, so the call sets the member that showPerson
    // later writes to. The value spans two columns to line up with the two-value rows.
    auto one = [&](const QString& caption, QLabel*& label) {
        pg->addWidget(new QLabel(caption, person), row, 0);
        label = value();
        pg->addWidget(label, row++, 1, 1, 2);
    };
    auto two = [&](const QString& caption, QLabel*& a, QLabel*& b) {
        pg->addWidget(new QLabel(caption, person), row, 0);
        a = value();
        b = value();
        pg->addWidget(a, row, 1);
        pg->addWidget(b, row++, 2);
    };
    one(QStringLiteral(" Baba Adı"), LBABA);
    two(QStringLiteral(" D.Yeri / Tarihi"), LDYER, LDTAR);
    one(QStringLiteral(" Faaliyeti"), LMESLEK);
    one(QStringLiteral(" Türü"), LTUR);
    one(QStringLiteral(" Durumu"), LDURUM);
    one(QStringLiteral(" Mükellef No"), LMUKNO);
    one(QStringLiteral(" Mahalle/Cadde"), LMCAD);
    two(QStringLiteral(" Apt / Kapı No"), LEAPT, LEKAPI);
    one(QStringLiteral(" Daire No"), LEDAIRE);
    leftColumn()->addWidget(person);

    bindCommand(shell::Command::Search, SBARA, [this] { AraClick(); });
    // "1" is the THSFRM value of TFRMTHSLST1.
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SwitchClick(QStringLiteral("1")); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SwitchClick(QStringLiteral("0")); }); });
    // The signal also fires when code moves the current cell, so setCurrentTaxpayerRow reloads the
    // panels through it.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { shell::runGuarded([this] { currentChanged(); }); });
    // text() returns a copy, so the handler keeps the typed number even if the box loses focus and
    // is emptied meanwhile. Blank input is ignored without a warning.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (!Edit1->text().trimmed().isEmpty()) shell::runGuarded([this] { TaxpayerNoEntered(Edit1->text()); });
    });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] {
        if (!Edit2->text().trimmed().isEmpty()) shell::runGuarded([this] { RegistryNoEntered(Edit2->text()); });
    });
    connect(Edit3, &QLineEdit::returnPressed, this, [this] {
        if (!Edit3->text().trimmed().isEmpty()) shell::runGuarded([this] { NationalNoEntered(Edit3->text()); });
    });
}

bool TFRMTHSLST2::eventFilter(QObject* watched, QEvent* event)
{
    // Each number box is red while it has the focus, and emptied and white again when left.
    for (QLineEdit* box : {Edit1, Edit2, Edit3}) {
        if (watched != box) continue;
        if (event->type() == QEvent::FocusIn) box->setStyleSheet(QStringLiteral("background-color: red;"));
        if (event->type() == QEvent::FocusOut) {
            box->clear();
            box->setStyleSheet(QStringLiteral("background-color: white;"));
        }
    }
    // The event is passed on to the base class, so the colouring does not consume it.
    return CollectionPanelsWindow::eventFilter(watched, event);
}

void TFRMTHSLST2::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // and must not reset the focus.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHSLST2::FormActivate()
{
    // Nothing is read: the panels keep what they showed when the view was left.
    fillYearBox();
    HAKVER();
    Edit1->setFocus();
}

void TFRMTHSLST2::TaxpayerNoEntered(const QString& typed)
{
    const auto number = accruals::typedNumber(typed);
    if (!number) {
        shell::showWarning(accruals::kBadNumberMessage);
        return;
    }
    // MUKNO_ is kept beside the registry number so that SORGULA can select this very taxpayer
    // among the person's others.
    MUKNO_ = *number;
    TEKSICNO_ = registryOfTaxpayer(dm_.main(), MUKNO_);
    SORGULA();
}

void TFRMTHSLST2::RegistryNoEntered(const QString& typed)
{
    const auto number = accruals::typedNumber(typed);
    if (!number) {
        shell::showWarning(accruals::kBadNumberMessage);
        return;
    }
    // MUKNO_ still holds the previous taxpayer here: SORGULA stays on him if he is in the new
    // list, otherwise it takes the first row.
    TEKSICNO_ = *number;
    SORGULA();
}

void TFRMTHSLST2::NationalNoEntered(const QString& typed)
{
    if (!accruals::validNationalNumber(typed)) {
        shell::showWarning(accruals::kBadNationalNumberMessage);
        return;
    }
    TEKSICNO_ = registryOfNationalNo(dm_.main(), typed);
    SORGULA();
}

void TFRMTHSLST2::AraClick()
{
    // With no dialog set, or one that returns nothing, the current taxpayer stays. Only the
    // taxpayer number is used from the pick; the registry number is read from the database.
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (!pick) return;
    MUKNO_ = pick->first;
    TEKSICNO_ = registryOfTaxpayer(dm_.main(), MUKNO_);
    SORGULA();
}

void TFRMTHSLST2::SORGULA()
{
    // Resizing the grid and moving its current cell emit currentCellChanged, which would overwrite
    // MUKNO_ before the loop below has compared it.
    refresh_ = false;
    taxpayers_ = personTaxpayers(dm_.main(), TEKSICNO_);
    DBGrid1->setRowCount(int(taxpayers_.size()));
    // With taxpayers 10, 11 and 12 and MUKNO_ 11, at goes from 0 to 1; with MUKNO_ 50 it stays 0,
    // the first row. An empty list leaves -1.
    int at = taxpayers_.isEmpty() ? -1 : 0;
    for (int i = 0; i < taxpayers_.size(); ++i) {
        const PersonTaxpayerRow& t = taxpayers_[i];
        const QStringList cells{QString::number(t.MUKNO), QString::number(t.TEKSICNO), t.BILGI(), t.TCKNO};
        for (int col = 0; col < cells.size(); ++col) DBGrid1->setItem(i, col, new QTableWidgetItem(cells[col]));
        if (t.MUKNO == MUKNO_) at = i;
    }
    if (at >= 0) DBGrid1->setCurrentCell(at, 0);
    refresh_ = true;
    // Called directly because the signals were ignored above, and none comes at all if the current
    // cell did not move. It also clears the numbers when the list is empty.
    currentChanged();
}

int TFRMTHSLST2::currentTaxpayerRow() const
{
    // Gives -1 when the grid has no current cell.
    return DBGrid1->currentRow();
}

void TFRMTHSLST2::setCurrentTaxpayerRow(int index)
{
    if (index >= 0 && index < taxpayers_.size()) DBGrid1->setCurrentCell(index, 0);
}

void TFRMTHSLST2::currentChanged()
{
    if (!refresh_) return;
    const int row = DBGrid1->currentRow();
    // The upper bound guards the index into taxpayers_, which runs parallel to the grid rows.
    if (row >= 0 && row < taxpayers_.size()) {
        MUKNO_ = taxpayers_[row].MUKNO;
        TEKSICNO_ = taxpayers_[row].TEKSICNO;
    } else {
        // An unknown person: empty panels; new, change and delete then do nothing.
        MUKNO_ = 0;
        TEKSICNO_ = 0;
    }
    SORGUDET();
}

void TFRMTHSLST2::afterChild()
{
    FormActivate();
    // FormActivate reloads no panels, so SORGUDET is called here for the same taxpayer; the
    // taxpayer list is not read again.
    SORGUDET();
    Edit1->setFocus();
}

void TFRMTHSLST2::showPerson(const PersonPanel& p)
{
    LBABA->setText(p.BABA);
    LDYER->setText(p.DYER);
    // 5 March 1970 shows as 05.03.1970; an invalid date leaves the label blank.
    LDTAR->setText(p.DTAR.isValid() ? p.DTAR.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    LMESLEK->setText(p.MESLEK);
    LTUR->setText(personKindName(p.SICILTUR));
    LDURUM->setText(taxpayerStatusText(p.DURKOD));
    LMUKNO->setText(p.found ? QString::number(p.MUKNO) : QString());
    // Without the check on found, empty address fields would still show a lone "/".
    LMCAD->setText(p.found ? p.EMAH + QLatin1Char('/') + p.ECAD : QString());
    LEAPT->setText(p.EAPT);
    LEKAPI->setText(p.EKAPI);
    LEDAIRE->setText(p.EDAIRE);
}

} // namespace collections
