/*
 * Shows the water subscribers in a read-only grid, ordered and narrowed by the controls above it.
 * Each showing refills the quarter and type boxes and then runs the query; afterwards each change
 * of a control runs it again. filter() translates the controls' positions into the query's
 * conditions, and SORGULA replaces both rows_ and the grid's model from one result, so the two
 * stay in the same order. While the boxes are being filled, filling_ holds back the queries their
 * signals would start.
 */
#include "collections/tfrmmahlist.h"
#include "shell/right_codes.h"

#include "collections/collection_list_panels.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

namespace {
const QString& kRight = shell::right_code::kCollections;
} // namespace

TFRMMAHLIST::TFRMMAHLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMMAHLIST");
    setWindowTitle(QStringLiteral("MAHSUP LİSTESİ"));
    setScreenRight(kRight);
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QHBoxLayout(orderBox);
    RadioGroup1 = new QButtonGroup(this);
    int id = 0;
    // The button ids run from 0 to 3 in this order and filter() casts them straight to
    // SubscriberOrder, so captions and enumerators have to be reordered together.
    for (const char* caption : {"Abone No", "Adı,Soyadı", "Mahalle", "Abone Türü"}) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), orderBox);
        RadioGroup1->addButton(b, id++);
        orderLayout->addWidget(b);
    }
    RadioGroup1->button(0)->setChecked(true);
    top->addWidget(orderBox);
    auto* filters = new QGridLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    ComboBox3 = new QComboBox(this);
    // filter() turns the position in this box into the state's letter, so the items must stay in
    // the order meterStateLetterOf expects.
    ComboBox3->addItems(meterStateItems());
    filters->addWidget(new QLabel(QStringLiteral("Mahalle"), this), 0, 0);
    filters->addWidget(ComboBox1, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Abone Türü"), this), 1, 0);
    filters->addWidget(ComboBox2, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("Sayaç Durumu"), this), 2, 0);
    filters->addWidget(ComboBox3, 2, 1);
    top->addLayout(filters);
    layout->addLayout(top);

    DBGrid1 = new QTableView(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // The eleven columns follow the order in which SORGULA appends its items; a new column has to
    // be added in both places.
    model_ = new QStandardItemModel(0, 11, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Abone No"), QStringLiteral("Sicil No"),
                                       QStringLiteral("Adı Soyadı"), QStringLiteral("Baba Adı"),
                                       QStringLiteral("Sıra No"), QStringLiteral("Mahalle"),
                                       QStringLiteral("Abone Türü"), QStringLiteral("Sayaç Durumu"),
                                       QStringLiteral("Sayaç Har."), QStringLiteral("Şebeke"),
                                       QStringLiteral("Abone Sayısı")});
    DBGrid1->setModel(model_);
    layout->addWidget(DBGrid1, 1);

    layout->addLayout(shell::buttonRow(this, {{&BitBtn3, QStringLiteral("F7- Yazdır")},
                                              {&BitBtn1, QStringLiteral("ESC-Çıkış")}},
                                       shell::RowAlign::Right));
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(false); });

    const auto requery = [this] {
        // Refilling a combo box moves its current index and emits the signal connected below;
        // without this check one showing would query several times, with boxes only half filled.
        if (!filling_) shell::runGuarded([this] { SORGULA(); }, &dm_.main());
    };
    // idClicked answers clicks only, so checking the first button in code above starts no query.
    // currentIndexChanged reacts to changes made in code too, and is what filling_ guards against.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, requery);
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3}) connect(box, &QComboBox::currentIndexChanged, this, requery);
}

void TFRMMAHLIST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Acts on each show event, including those the window system sends on restoring, so the boxes
    // are refilled and the list is read again then too.
    shell::runGuarded([this] { activate(); }, &dm_.main());
}

void TFRMMAHLIST::activate()
{
    filling_ = true;
    fillChoiceBox(dm_.main(), ComboBox1, QStringLiteral("SELECT MKOD,MAHALLE FROM MAHALLE WHERE TUR='1' ORDER BY MAHALLE"),
                  true);
    fillChoiceBox(dm_.main(), ComboBox2, QStringLiteral("SELECT TKOD,TURADI FROM ATUR ORDER BY TURADI"), true);
    // The meter state goes back to its first entry at each showing, while the chosen order stays
    // as the user left it.
    ComboBox3->setCurrentIndex(0);
    filling_ = false;
    shell::applyRights(settings_, kRight, {});
    // Called directly because the signals raised during the filling were held back.
    SORGULA();
}

SubscriberFilter TFRMMAHLIST::filter() const
{
    SubscriberFilter f;
    // checkedId() is -1 when no button is checked, which would be no valid order; the lower bound
    // turns that into the first one, "Abone No".
    f.order = static_cast<SubscriberOrder>(std::max(0, RadioGroup1->checkedId()));
    // The first entry stands for no choice, so the flag and not the code decides whether the
    // condition counts: at position 0 MKOD carries no meaning. The type below works the same way.
    f.quarterChosen = ComboBox1->currentIndex() > 0;
    f.MKOD = ComboBox1->currentData().toInt();
    f.typeChosen = ComboBox2->currentIndex() > 0;
    f.TKOD = ComboBox2->currentData().toInt();
    f.SAYDRM = meterStateLetterOf(ComboBox3->currentIndex());
    return f;
}

void TFRMMAHLIST::SORGULA()
{
    // Removing the rows keeps the column headings, which clear() would drop along with them.
    model_->removeRows(0, model_->rowCount());
    rows_ = subscriberList(dm_.main(), filter());
    for (const SubscriberRow& r : rows_) {
        // The model takes ownership of the items, and removing the rows at the next query deletes
        // them.
        model_->appendRow({new QStandardItem(QString::number(r.ABONENO)), new QStandardItem(QString::number(r.TEKSICNO)),
                           new QStandardItem(r.name), new QStandardItem(r.BABA),
                           new QStandardItem(QString::number(r.SIRNO)), new QStandardItem(r.MAHALLE),
                           new QStandardItem(r.TURADI), new QStandardItem(meterStateName(r.SAYDRM)),
                           new QStandardItem(r.SAYHAR), new QStandardItem(r.SEBEKE),
                           new QStandardItem(QString::number(r.SAY))});
    }
}

} // namespace collections
