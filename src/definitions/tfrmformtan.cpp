/*
 * Edits the print layout of a receipt or a notice as one in-memory StationeryLayout. The
 * constructor builds the widgets for both kinds once, and each programmatic showing runs
 * activate(), which relabels them for the chosen kind, reads the layout and fills the fields. User
 * edits go straight into layout_ through the signal handlers, so saving hands over layout_ and
 * never collects from the widgets. The handlers of the lists, ticks and number cells stay quiet
 * while loading_ is set, since filling those widgets raises the same signals as editing them.
 * setKind() has to come before the showing it is meant for.
 */
#include "definitions/tfrmformtan.h"

#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace definitions {

namespace {

// Items are placed by row ("Satır") and column ("Sütun") of the character grid.
void addCaptions(QGridLayout* grid, int row)
{
    // The labels get no parent here; adding them to a grid that is already installed on a group
    // box gives them that box as owner.
    grid->addWidget(new QLabel(QStringLiteral("Satır")), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sütun")), row, 2);
}

} // namespace

// The groups are built before the signals are connected, because VatBox, ChargeBox, PeriodBox and
// GroupBox are null until buildDetailGroup() has run. Captions that depend on the kind are left
// empty here and set by activate().
TFRMFORMTAN::TFRMFORMTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMFORMTAN");
    setScreenRight(kLayoutsRight);
    auto* layout = new QVBoxLayout(this);
    Title = new QLabel(this);
    Title->setAlignment(Qt::AlignCenter);
    layout->addWidget(Title);

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral(" Yazı Türü"), this));
    FontTypeBox = new QComboBox(this);
    fontRow->addWidget(FontTypeBox);
    fontRow->addWidget(new QLabel(QStringLiteral(" Yazı Boyutu"), this));
    FontSizeEdit = addCell("FNTSIZE", this);
    fontRow->addWidget(FontSizeEdit);
    fontRow->addWidget(new QLabel(QStringLiteral("Sayfa Say:"), this));
    PageModeEdit = new QLineEdit(this);
    PageModeEdit->setMaxLength(1);
    fontRow->addWidget(PageModeEdit);
    fontRow->addWidget(new QLabel(QStringLiteral("Sayfa Aralığı:"), this));
    SpacingEdit = addCell("ARALIK", this);
    fontRow->addWidget(SpacingEdit);
    layout->addLayout(fontRow);

    auto* groups = new QHBoxLayout;
    groups->addWidget(buildHeaderGroup());
    groups->addWidget(buildDetailGroup());
    groups->addWidget(buildFooterGroup());
    layout->addLayout(groups);

    layout->addWidget(buildExtraTexts());

    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));
    bindCommand(shell::Command::Save, BtnKayit, [this] { KAYITISLEMI(); }, {kLayoutsRight, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { closeFromButton(false); });

    // An index of -1 means that the stored font is not in the list; it is not written back, so the
    // layout keeps its own value.
    connect(FontTypeBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!loading_ && i >= 0) layout_.set("FTYPE", FontTypeBox->itemData(i));
    });
    // textEdited is raised by typing and not by setText(), so this handler needs no loading_
    // check. An emptied field is stored as a null value rather than as an empty string.
    connect(PageModeEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        layout_.set("YAZSEK", t.isEmpty() ? QVariant() : QVariant(t));
    });
    // A list stores the first letter of the item chosen.
    connect(VatBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!loading_ && i >= 0) layout_.set("KDVDUR", VatBox->itemData(i));
    });
    connect(ChargeBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!loading_ && i >= 0) layout_.set("GECDUR", ChargeBox->itemData(i));
    });
    connect(PeriodBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) layout_.set("DONDUR", on ? "1" : "0");
    });
    connect(GroupBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) layout_.set("GRPDUR", on ? "E" : "H");
    });
}

// The row and column of each item printed above the lines.
QGroupBox* TFRMFORMTAN::buildHeaderGroup()
{
    HeaderGroup = new QGroupBox(this);
    auto* header = new QGridLayout(HeaderGroup);
    addCaptions(header, 0);
    int r = 1;
    for (const LayoutItem& item : headerItems()) {
        auto* label = new QLabel(item.caption, HeaderGroup);
        header->addWidget(label, r, 0);
        // Each item owns two layout columns named by suffix: "1" holds the row and "2" the column
        // on the page, so ABNNO gives ABNNO1 and ABNNO2.
        QSpinBox* row = addCell(item.column + "1", HeaderGroup);
        QSpinBox* column = addCell(item.column + "2", HeaderGroup);
        header->addWidget(row, r, 1);
        header->addWidget(column, r, 2);
        // Receipt-only items are built for both kinds and hidden by activate() for a notice. The
        // label has no layout column, so it is filed under the suffix "L" to keep its key apart
        // from those of its two cells.
        if (item.receiptOnly) {
            receiptOnly_.insert(item.column + "L", label);
            receiptOnly_.insert(item.column + "1", row);
            receiptOnly_.insert(item.column + "2", column);
        }
        ++r;
    }
    return HeaderGroup;
}

// Where the lines start and end, the columns of a line, and how lines are printed.
QGroupBox* TFRMFORMTAN::buildDetailGroup()
{
    DetailGroup = new QGroupBox(this);
    auto* detail = new QGridLayout(DetailGroup);
    const QList<QPair<QString, QString>> lines = {{"HBASSAT", QStringLiteral(" İlk Satır")},
                                                  {"HSONSAT", QStringLiteral(" Son Satır")},
                                                  {"HACIK", QStringLiteral(" Hareket Bilgisi")},
                                                  {"HTUT", QStringLiteral(" Tutarı")}};
    int r = 0;
    for (const auto& [column, caption] : lines) {
        detail->addWidget(new QLabel(caption, DetailGroup), r, 0);
        detail->addWidget(addCell(column, DetailGroup), r, 1);
        ++r;
    }
    VatLabel = new QLabel(DetailGroup);
    VatBox = new QComboBox(DetailGroup);
    detail->addWidget(VatLabel, r, 0);
    // The list is placed in the current row and r moves on afterwards; the span of two lets it
    // fill columns 1 and 2.
    detail->addWidget(VatBox, r++, 1, 1, 2);
    ChargeBox = new QComboBox(DetailGroup);
    detail->addWidget(new QLabel(QStringLiteral(" Gecikme Dur."), DetailGroup), r, 0);
    detail->addWidget(ChargeBox, r++, 1, 1, 2);
    PeriodBox = new QCheckBox(DetailGroup);
    detail->addWidget(PeriodBox, r++, 0, 1, 3);
    GroupBox = new QCheckBox(QStringLiteral("Yazdırırken Grupla"), DetailGroup);
    detail->addWidget(GroupBox, r++, 0, 1, 3);
    return DetailGroup;
}

// The row and column of each item printed below the lines.
QGroupBox* TFRMFORMTAN::buildFooterGroup()
{
    FooterGroup = new QGroupBox(this);
    auto* footer = new QGridLayout(FooterGroup);
    addCaptions(footer, 0);
    int r = 1;
    for (const LayoutItem& item : footerItems()) {
        // Footer items are not entered in receiptOnly_, so they stay visible for both kinds.
        footer->addWidget(new QLabel(item.caption, FooterGroup), r, 0);
        footer->addWidget(addCell(item.column + "1", FooterGroup), r, 1);
        footer->addWidget(addCell(item.column + "2", FooterGroup), r, 2);
        ++r;
    }
    return FooterGroup;
}

// Five free texts, each with its place on the page.
QGroupBox* TFRMFORMTAN::buildExtraTexts()
{
    auto* extras = new QGroupBox(QStringLiteral("Ek Açıklamalar"), this);
    auto* extra = new QGridLayout(extras);
    addCaptions(extra, 0);
    extra->addWidget(new QLabel(QStringLiteral("Açıklama Metni")), 0, 3);
    for (int n = 1; n <= 5; ++n) {
        // For n = 3 the text itself is column ACK3 and its place is ACK3_1 (row) and ACK3_2
        // (column). The lambda copies the name, as the loop variable is gone by the time the user
        // types.
        const QString name = QStringLiteral("ACK%1").arg(n);
        extra->addWidget(new QLabel(QStringLiteral(" Açıklama %1").arg(n), extras), n, 0);
        extra->addWidget(addCell(name + "_1", extras), n, 1);
        extra->addWidget(addCell(name + "_2", extras), n, 2);
        auto* edit = new QLineEdit(extras);
        edit->setMaxLength(50);
        texts_.insert(name, edit);
        extra->addWidget(edit, n, 3);
        connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& t) { layout_.set(name, t); });
    }
    return extras;
}

// Makes the number field of one layout column and files it in spins_, through which showLayout()
// fills it and cell() finds it. The column name must be unique: a second cell of the same name
// would replace the first in the hash, and the first would no longer be filled.
QSpinBox* TFRMFORMTAN::addCell(const QString& column, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, 999);
    spins_.insert(column, spin);
    // Only what the user changes is written: a position the layout leaves unset stays unset.
    connect(spin, &QSpinBox::valueChanged, this, [this, column](int value) {
        if (!loading_) layout_.set(column, value);
    });
    return spin;
}

void TFRMFORMTAN::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Shown again by the window system (restored from the task bar): the screen goes on as it was.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

// Can run again while the screen is open, as KAYITISLEMI() does after a conflict. Replacing
// layout_ drops every edit that was not saved.
void TFRMFORMTAN::activate()
{
    const DocumentKind kind = kind_;
    const bool receipt = kind == DocumentKind::Receipt;
    const QString caption = receipt ? QStringLiteral("MAKBUZ TANIMLARI") : QStringLiteral("İHBAR TANIMLARI");
    setWindowTitle(caption);
    Title->setText(caption);
    const QString document = receipt ? QStringLiteral("Makbuz") : QStringLiteral("İhbar");
    HeaderGroup->setTitle(document + QStringLiteral(" Üst Bilgileri"));
    DetailGroup->setTitle(document + QStringLiteral(" Hareket Bilgileri"));
    FooterGroup->setTitle(document + QStringLiteral(" Alt Bilgileri"));
    VatLabel->setText(receipt ? QStringLiteral("Kdv,Gecikme") : QStringLiteral("Gecikme Bedeli"));
    PeriodBox->setText(receipt ? QStringLiteral("Her Dönem Ayrı Fişe") : QStringLiteral("Gecikme Alt Toplama Dahil"));
    GroupBox->setVisible(receipt);
    for (QWidget* w : receiptOnly_) w->setVisible(receipt);

    layout_ = openLayout(dm_.main(), kind);
    showLayout();
    HAKVER();
}

// Adding the first item to an empty list selects it and raises currentIndexChanged. Call this only
// with loading_ set, or that first choice would overwrite the column in layout_ before the last
// line reads it. A value that matches no choice leaves the list without a selection.
void TFRMFORMTAN::fillChoices(QComboBox* box, const QList<Choice>& choices, const QString& column)
{
    box->clear();
    for (const Choice& c : choices) box->addItem(c.text, c.value);
    box->setCurrentIndex(box->findData(layout_.value(column).toString()));
}

void TFRMFORMTAN::showLayout()
{
    loading_ = true;
    fillChoices(FontTypeBox, fontTypeChoices(), "FTYPE");
    fillChoices(VatBox, placementChoices(layout_.kind), "KDVDUR");
    fillChoices(ChargeBox, placementChoices(layout_.kind), "GECDUR");
    // An unset position shows as 0, and a stored number above 999 shows as 999. With loading_ set
    // neither is written to layout_, so both stay as stored unless the user changes the cell.
    for (auto it = spins_.cbegin(); it != spins_.cend(); ++it) it.value()->setValue(layout_.value(it.key()).toInt());
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it) it.value()->setText(layout_.value(it.key()).toString());
    PageModeEdit->setText(layout_.value("YAZSEK").toString());
    // A stored value other than "1" shows as unticked and is kept until the box is toggled, which
    // writes "1" or "0".
    PeriodBox->setChecked(layout_.value("DONDUR").toString() == "1");
    // The stored grouping is shown as it is, so that saving without touching it keeps it.
    GroupBox->setChecked(layout_.value("GRPDUR").toString() == "E");
    loading_ = false;
}

void TFRMFORMTAN::HAKVER()
{
    shell::applyRights(settings_, kLayoutsRight, {{BtnKayit, shell::Right::Add}, {BtnKayit, shell::Right::Change}});
}

// Returns true when the layout was stored and the screen was told to close, false when it stays
// open with the layout read again.
bool TFRMFORMTAN::KAYITISLEMI()
{
    if (!saveLayout(dm_.main(), layout_)) {
        // Another administrator saved the layout since it was shown: nothing was written, and
        // the screen shows the layout as it is now.
        shell::showWarning(kChangedMeanwhileMessage);
        activate();
        return false;
    }
    closeFromButton(true);
    return true;
}

} // namespace definitions
