/*
 * Builds a dialog with two independent pairs of radio buttons and turns the user's picks into a
 * DownloadOptions value. The constructor lays out the pairs and presets the first button of both;
 * updateItem() and valueItem() reduce a pair to 0 or 1, and options() maps 1 to true. Nothing is
 * downloaded or stored here.
 */
#include "definitions/tfrmguncsor.h"
#include "shell/screen_panels.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace definitions {

TFRMGUNCSOR::TFRMGUNCSOR(QWidget* parent) : ZForm(parent)
{
    setObjectName("TFRMGUNCSOR");
    setWindowTitle(QStringLiteral("İnşaat Maliyet Bedeli Güncelleme"));
    // Asked only on the way to a download of the construction costs.
    setScreenRight(kConstructionCostsRight);
    auto* layout = new QVBoxLayout(this);
    auto* update = new QGroupBox(QStringLiteral("Güncelleme "), this);
    auto* updateLayout = new QVBoxLayout(update);
    // Qt makes radio buttons exclude one another among those with the same parent. Giving this
    // pair the box update and the other pair the box value keeps the two questions apart.
    UpdateOnly = new QRadioButton(QStringLiteral("Mevcut Kayıtları Güncelle"), update);
    AlsoInsert = new QRadioButton(QStringLiteral("Olmayan Tanımlarıda ekle."), update);
    updateLayout->addWidget(UpdateOnly);
    updateLayout->addWidget(AlsoInsert);
    auto* value = new QGroupBox(QStringLiteral("Değer Durumu"), this);
    auto* valueLayout = new QVBoxLayout(value);
    KeepEntered = new QRadioButton(QStringLiteral("Girilmiş Bedelleri Değiştirme"), value);
    ReplaceAll = new QRadioButton(QStringLiteral("Tüm Bedelleri Güncelle"), value);
    valueLayout->addWidget(KeepEntered);
    valueLayout->addWidget(ReplaceAll);
    UpdateOnly->setChecked(true);
    KeepEntered->setChecked(true);
    layout->addWidget(update);
    layout->addWidget(value);
    layout->addLayout(shell::buttonRow(this, {{&BtnGuncelle, QStringLiteral("Güncelle")},
                                              {&BtnVazgec, QStringLiteral("Vazgeç")}}));
    bindCommand(shell::Command::Save, BtnGuncelle, [this] { closeFromButton(true); },
                {kConstructionCostsRight, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { closeFromButton(false); });
}

int TFRMGUNCSOR::updateItem() const
{
    // One button of the pair is checked from the constructor on, so asking the second is enough.
    return AlsoInsert->isChecked() ? 1 : 0;
}

int TFRMGUNCSOR::valueItem() const
{
    return ReplaceAll->isChecked() ? 1 : 0;
}

DownloadOptions TFRMGUNCSOR::options() const
{
    DownloadOptions o;
    o.insertMissing = updateItem() == 1;
    o.overwriteEntered = valueItem() == 1;
    return o;
}

} // namespace definitions
