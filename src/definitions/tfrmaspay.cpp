/*
 * Edits the depreciation rates of one construction type at a time: the box picks the type and its
 * code becomes the grid's scope on ITURKOD. prepare() fills the box and sets that scope; later
 * choices run through chooseType(), which posts the row being typed, moves the scope, reloads the
 * grid and sets the rights again. shownType_ holds the index the grid stands on, so a refused post
 * can put the box back.
 */
#include "definitions/tfrmaspay.h"

#include "definitions/depreciation.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace definitions {

TFRMASPAY::TFRMASPAY(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ReferenceScreen(dm, settings, kDepreciationRight, parent)
{
    setObjectName("TFRMASPAY");
    setWindowTitle(QStringLiteral("İNŞAAT AŞINMA PAYI ORANLARI"));
    resize(460, 440);
    auto* layout = new QVBoxLayout(this);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral(" İnşaat Türü"), this));
    TypeBox = new QComboBox(this);
    typeRow->addWidget(TypeBox, 1);
    layout->addLayout(typeRow);
    RateGrid = addGrid(depreciationTable(), this);
    RateGrid->setKeyDelete(true);
    layout->addWidget(RateGrid);
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnIptal, QStringLiteral("F6-İptal")}}));
    bindSaveAndCancel(BtnKayit, BtnIptal);
    connect(TypeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        shell::runGuarded([this, index] { chooseType(index); });
    });
}

void TFRMASPAY::prepare()
{
    // Clearing and filling the box would emit currentIndexChanged and run chooseType() halfway;
    // the signals stay off until shownType_ and the scope agree.
    const QSignalBlocker quiet(TypeBox);
    TypeBox->clear();
    for (const Choice& t : constructionTypes(dm_.main())) TypeBox->addItem(t.text, t.value);
    TypeBox->setCurrentIndex(TypeBox->count() > 0 ? 0 : -1);
    shownType_ = TypeBox->currentIndex();
    applyType();
}

void TFRMASPAY::applyType()
{
    // Without a type there is nothing to show, and a new rate would belong to no type.
    const QVariant code = TypeBox->currentIndex() >= 0 ? TypeBox->currentData() : QVariant(-1);
    RateGrid->rows().setScope({{"ITURKOD", code}});
}

void TFRMASPAY::HAKVER()
{
    ReferenceScreen::HAKVER();
    // A new rate needs a type to belong to, so without one only adding is withdrawn; change and
    // delete keep what the base class has just set.
    if (TypeBox->currentIndex() < 0) RateGrid->setRights(false, RateGrid->canChange(), RateGrid->canDelete());
}

bool TFRMASPAY::chooseType(int index)
{
    if (index == shownType_) return true;
    // The post comes before the scope moves, because the row being typed belongs to the type in
    // shownType_. When the box started the change it already shows the new index: after a refused
    // move from 0 to 2 it is set back to 0, silently.
    if (!RateGrid->postPending()) {
        const QSignalBlocker quiet(TypeBox);
        TypeBox->setCurrentIndex(shownType_);
        return false;
    }
    {
        const QSignalBlocker quiet(TypeBox);
        TypeBox->setCurrentIndex(index);
    }
    shownType_ = TypeBox->currentIndex();
    applyType();
    RateGrid->reload();
    HAKVER();
    return true;
}

} // namespace definitions
