/*
 * Searches properties by deed numbers, place, state and kind, and lets the user pick one. Each
 * showing runs FormActivate, which refills the neighbourhoods and searches; from then on each
 * filter change ends in SORGULA, typing only after a short pause. SORGULA turns the boxes into a
 * ParcelFilter and hands the model a loader that brings the rows in pages. A pick goes from select
 * through choose, which closes the window, and the caller then collects it with chosen.
 */
#include "property/tfrmpafara.h"

#include "platform/report/print_dialogs.h"
#include "property/listed_grid.h"
#include "property/listed_rows_model.h"
#include "property/property_record.h"
#include "property/tqrpaflist.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/printing_flag.h"
#include "shell/report_header.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace property {

TFRMPAFARA::TFRMPAFARA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMPAFARA"));
    setWindowTitle(QStringLiteral("ZERPA LİSTESİ"));
    setScreenRight(kPropertyRightCode);
    resize(1100, 620);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QGridLayout;
    const QStringList captions = {QStringLiteral("Pafta"), QStringLiteral("Ada"), QStringLiteral("Parsel"),
                                  QStringLiteral("Cilt"), QStringLiteral("Sayfa")};
    // Holds the addresses of the members, so the loop below can create each box straight into its
    // member. Captions, boxes and widths go together by position: EPAFTA takes 25 characters, the
    // other four 15 each.
    QLineEdit** boxes[] = {&EPAFTA, &EADA, &EPARSEL, &ECILT, &ESAYFA};
    const int widths[] = {25, 15, 15, 15, 15};
    for (int i = 0; i < 5; ++i) {
        filters->addWidget(new QLabel(captions[i], this), 0, i);
        *boxes[i] = new QLineEdit(this);
        (*boxes[i])->setMaxLength(widths[i]);
        filters->addWidget(*boxes[i], 1, i);
    }
    CbIcinde = new QCheckBox(QStringLiteral("İçinde Ara"), this);
    // Ticked before the signals are connected, so it starts no search while the window is being
    // built.
    CbIcinde->setChecked(true);
    filters->addWidget(CbIcinde, 1, 5);
    layout->addLayout(filters);

    auto* lists = new QFormLayout;
    CbMahalle = new QComboBox(this);
    CbMahalle->setMinimumWidth(250);
    CbCadde = new QComboBox(this);
    CbCadde->setMinimumWidth(250);
    CbDurum = new QComboBox(this);
    CbDurum->addItems({QStringLiteral("Tümü"), QStringLiteral("Açık"), QStringLiteral("Kapalı")});
    CbTur = new QComboBox(this);
    CbTur->addItems({QStringLiteral("Tümü"), QStringLiteral("Bina"), QStringLiteral("Arsa"), QStringLiteral("Arazi")});
    lists->addRow(QStringLiteral(" Mahalle Adı"), CbMahalle);
    lists->addRow(QStringLiteral(" Cadde/Sokak"), CbCadde);
    lists->addRow(QStringLiteral(" Durumu"), CbDurum);
    lists->addRow(QStringLiteral(" Zerpa Türü"), CbTur);
    layout->addLayout(lists);

    model_ = new ListedRowsModel(this);
    model_->setColumns(ListedColumns{
        {QStringLiteral("Adı Soyadı"), [](const ListedRow& r) { return personName(r); }},
        {QStringLiteral("Mük. No"), [](const ListedRow& r) { return plainText(r.value("MUKNO")); }, true},
        listedKindColumn(),
    } + listedPlaceColumns() + ListedColumns{
        {QStringLiteral("Durumu"), [](const ListedRow& r) { return closedWord(r.text("KAPALI")); }},
    });
    Grid = listedGrid(this, model_);
    // Fixed row heights: the grid never measures rows it does not show.
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    layout->addWidget(Grid, 1);

    layout->addLayout(shell::buttonRow(this,
                                       {{&BtnSec, QStringLiteral("F5-Seç")},
                                        {&BtnYazdir, QStringLiteral("F7- Yazdır")},
                                        {&BtnCikis, QStringLiteral("Çıkış")}},
                                       shell::RowAlign::Right));

    TypingPause = new QTimer(this);
    // Each keystroke starts the timer afresh, so typing 1, 2, 5 quickly gives one search for 125,
    // 400 ms after the last key, and not three.
    TypingPause->setSingleShot(true);
    TypingPause->setInterval(400);

    bindCommand(shell::Command::Save, BtnSec, [this] { select(); });
    bindCommand(shell::Command::Print, BtnYazdir, [this] { print(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    connect(Grid, &QTableView::doubleClicked, this, [this] { runCommand(shell::Command::Save); });
    // Shared by the timer, the check box and the state and kind boxes. While filling_ is set,
    // changes come from the code and not from the user, and are passed over.
    const auto search = [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); });
    };
    for (int i = 0; i < 5; ++i) {
        connect(*boxes[i], &QLineEdit::textChanged, TypingPause, qOverload<>(&QTimer::start));
        // Enter moves on to the next box, the last back to the first.
        QLineEdit* next = *boxes[(i + 1) % 5];
        connect(*boxes[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    connect(TypingPause, &QTimer::timeout, this, search);
    connect(CbIcinde, &QCheckBox::toggled, this, search);
    connect(CbDurum, &QComboBox::currentIndexChanged, this, search);
    connect(CbTur, &QComboBox::currentIndexChanged, this, search);
    connect(CbMahalle, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { neighbourhoodChosen(); });
    });
    connect(CbCadde, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { streetChosen(); });
    });
}

void TFRMPAFARA::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMPAFARA::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and the
    // rows must still be there afterwards. Only a hide made by the program lets the model go.
    if (!event->spontaneous()) model_->letGo();
}

void TFRMPAFARA::FormActivate()
{
    // Clearing a combo box and adding its first item both change its current index and so send
    // signals. The flag keeps those from starting searches on half-filled boxes; it is lowered
    // before the one search at the end.
    filling_ = true;
    // Forgets the pick of an earlier showing. The five text boxes, the check box, the state and
    // the kind are not reset here and keep what they held.
    chosen_ = {};
    EPAFTA->setFocus();
    CbMahalle->clear();
    CbMahalle->addItem(QStringLiteral("TÜMÜ"), -1);
    for (const NamedCode& n : searchNeighbourhoods(dm_.main())) CbMahalle->addItem(n.name, n.code);
    CbMahalle->setCurrentIndex(0);
    CbCadde->clear();
    // Streets can be chosen only within a neighbourhood, so the box stays empty and disabled until
    // one is picked.
    CbCadde->setEnabled(false);
    MKOD_ = -1;
    CKOD_ = -1;
    filling_ = false;
    SORGULA();
}

void TFRMPAFARA::neighbourhoodChosen()
{
    filling_ = true;
    // Entry 0 is "TÜMÜ" and an empty box has index -1; both become -1, which stands for no
    // restriction. Real codes are taken from 0 up, as the test below shows.
    MKOD_ = CbMahalle->currentIndex() > 0 ? CbMahalle->currentData().toInt() : -1;
    // A street code belongs to the neighbourhood left behind, so it is dropped before the new
    // streets are read.
    CKOD_ = -1;
    CbCadde->clear();
    if (MKOD_ >= 0) {
        CbCadde->addItem(QStringLiteral("TÜMÜ"), -1);
        for (const NamedCode& s : searchStreets(dm_.main(), MKOD_)) CbCadde->addItem(s.name, s.code);
        CbCadde->setCurrentIndex(0);
    }
    CbCadde->setEnabled(MKOD_ >= 0);
    filling_ = false;
    SORGULA();
}

void TFRMPAFARA::streetChosen()
{
    // Falls back to -1 for "TÜMÜ" in the same way as the neighbourhood does.
    CKOD_ = CbCadde->currentIndex() > 0 ? CbCadde->currentData().toInt() : -1;
    SORGULA();
}

ParcelFilter TFRMPAFARA::filter() const
{
    ParcelFilter f;
    // With nothing selected a combo box gives -1, which is raised to 0, the "Tümü" entry; the
    // state index below is treated alike.
    f.kindIndex = std::max(0, CbTur->currentIndex());
    f.MKOD = MKOD_;
    // A street counts only together with its neighbourhood; without one it is sent as -1 whatever
    // CKOD_ holds.
    f.CKOD = MKOD_ >= 0 ? CKOD_ : -1;
    f.PAFTA = EPAFTA->text();
    f.ADA = EADA->text();
    f.PARSEL = EPARSEL->text();
    f.CILT = ECILT->text();
    f.SAYFA = ESAYFA->text();
    f.within = CbIcinde->isChecked();
    f.stateIndex = std::max(0, CbDurum->currentIndex());
    return f;
}

void TFRMPAFARA::SORGULA()
{
    // A search started by another control already takes in the text typed so far, so the waiting
    // timer would only repeat it.
    TypingPause->stop();
    const ParcelFilter f = filter();
    if (!f.hasCriterion()) {
        // Nothing to look for: the whole city is never listed.
        model_->clear();
        return;
    }
    // The filter is captured by value because the model can call the loader again for further
    // pages after this method has returned. All pages then follow the filter of this search, even
    // if the boxes have changed meanwhile.
    model_->setPaged(dm_.main(), [f](db::Connection& c, qint64 after, int rows) { return parcelSearch(c, f, after, rows); },
                     QStringLiteral("EMHARNO"), kPageRows);
    if (model_->rowCount() > 0) Grid->setCurrentIndex(model_->index(0, 0));
}

void TFRMPAFARA::select()
{
    const ListedRow* row = model_->row(Grid->currentIndex().row());
    // A pick on an empty list chooses nothing.
    if (!row) return;
    // Both numbers are taken from the row before the window closes, since hiding it makes the
    // model let go.
    choose({row->integer("MUKNO"), row->integer("EMHARNO")});
}

void TFRMPAFARA::choose(const PropertyOfTaxpayer& chosen)
{
    // Stored before closing, so the pick is already in place for whoever reads it once the window
    // has closed.
    chosen_ = chosen;
    closeFromButton(true);
}

std::optional<PropertyOfTaxpayer> TFRMPAFARA::chosen() const
{
    // After a cancelled window chosen_ is only the empty value set by FormActivate, so it is held
    // back and the caller gets nullopt.
    if (!accepted()) return std::nullopt;
    return chosen_;
}

void TFRMPAFARA::print()
{
    const TQRPAFLIST layout(shell::reportHeader(settings_, today()));
    // Kept in a named local so that it covers the reading and the rendering as well as the preview
    // or print.
    const shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::Lowered);
    // Reads the rows anew through parcelSearchAll instead of taking them from the grid, which is
    // filled page by page. The filter is built from the boxes as they stand now, so text still
    // waiting for the typing pause counts too.
    report::previewOrPrint(layout.render(parcelSearchAll(dm_.main(), filter())), settings_.ETANIM.ONIZ);
}

} // namespace property
