#include "property/tfrmbinalist.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "property/property_list_exports.h"
#include "property/tqrbinalist.h"
#include "shell/excaktar.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace property {

TFRMBINALIST::TFRMBINALIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyListScreen(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMBINALIST"));
    setWindowTitle(QStringLiteral("BİNA LİSTESİ"));
    setScreenRight(shell::right_code::kReports);

    addSortChoice(ownerListOrderCaptions());
    addPlaceFilters();
    typeFilter = addCodeFilter(QStringLiteral("İnş.Türü"), CodeTable::ConstructionType);
    classFilter = addCodeFilter(QStringLiteral("İnş.Sınıfı"), CodeTable::ConstructionClass);
    const QStringList presence = {QStringLiteral("Tümü"), QStringLiteral("Var"), QStringLiteral("Yok")};
    ComboBox5 = addCombo(QStringLiteral("Asansör"), presence);
    ComboBox6 = addCombo(QStringLiteral("Kalorifer"), presence);
    usageFilter = addCodeFilter(QStringLiteral("Kullanım Şek."), CodeTable::Usage);
    ComboBox8 = addCombo(QStringLiteral("Muafiyet"), {QStringLiteral("TÜMÜ"), QStringLiteral("Yok"),
                                                      QStringLiteral("Daimi"), QStringLiteral("Süreli")});
    ComboBox9 = addCombo(QStringLiteral("Yerleşim"), settlementCaptions());
    Edit1 = addTaxpayerNumberBox();
    ComboBox10 = addCombo(QStringLiteral("Beyan Durumu"), {QStringLiteral("Evet"), QStringLiteral("Hayır")});
    ME1 = new QLineEdit(FilterPanel);
    ME1->setObjectName(QStringLiteral("ME1"));
    ME1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), ME1));
    ME1->setMaxLength(4);
    addFilter(QStringLiteral("Beyan Yılı"), ME1);
    STBYIL = FilterPanel->findChildren<QLabel*>().last();

    for (CodeFilter* f : {&typeFilter, &classFilter, &usageFilter})
        connect(f->combo, &QComboBox::currentIndexChanged, this, [this, f] {
            if (filling_) return;
            shell::runGuarded([this, f] { f->pick(connection()); });
            filterChanged();
        });
    for (QComboBox* c : {ComboBox5, ComboBox6, ComboBox8})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { filterChanged(); });
    // "Yerleşim" has no handler of its own: a new choice counts at the next query.
    connect(ComboBox10, &QComboBox::currentIndexChanged, this, [this](int index) {
        STBYIL->setVisible(index == 0);
        ME1->setVisible(index == 0);
        filterChanged();
    });
    connect(ME1, &QLineEdit::textChanged, this, [this] {
        if (yearComplete()) filterChanged();
    });

    addPrintButton(QStringLiteral("F7- Yazdır"), [this] { print(); });
    addExportButton(QStringLiteral("Excel Aktar"), QStringLiteral("ZERPA BİNA LİSTESİ"));
    SpeedButton1 = new QPushButton(QStringLiteral("Şehircilik B."), this);
    SpeedButton1->setAutoDefault(false);
    buttonRow()->insertWidget(buttonRow()->count() - 1, SpeedButton1);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { exportCitySheet(); }); });
    BtnCikis->setText(QStringLiteral("Çıkış"));

    setColumns({
        PropertyListModel::plain(QStringLiteral("Mük. No"), QStringLiteral("MUKNO"), true),
        PropertyListModel::plain(QStringLiteral("Adı Ve Soyadı"), QStringLiteral("ADSOY")),
        PropertyListModel::plain(QStringLiteral("Mahallesi"), QStringLiteral("MAHALLE")),
        PropertyListModel::plain(QStringLiteral("Cadde/Sokak"), QStringLiteral("CADDE")),
        PropertyListModel::area(QStringLiteral("Arsa m2"), QStringLiteral("ARM2")),
        PropertyListModel::area(QStringLiteral("Bina m2"), QStringLiteral("BYUZ")),
        PropertyListModel::plain(QStringLiteral("Hisse"), QStringLiteral("HIS")),
        PropertyListModel::plain(QStringLiteral("Pafta"), QStringLiteral("PAFTA")),
        PropertyListModel::plain(QStringLiteral("Ada"), QStringLiteral("ADA")),
        PropertyListModel::plain(QStringLiteral("Parsel"), QStringLiteral("PARSEL")),
        PropertyListModel::plain(QStringLiteral("Cilt"), QStringLiteral("CILT")),
        PropertyListModel::plain(QStringLiteral("Sayfa"), QStringLiteral("SAYFA")),
        PropertyListModel::plain(QStringLiteral("Arsa Oranı"), QStringLiteral("BNPAY")),
        PropertyListModel::plain(QStringLiteral("İnş.Türü"), QStringLiteral("ITUR")),
        PropertyListModel::plain(QStringLiteral("İnş. Sınıfı"), QStringLiteral("ISINIF")),
        PropertyListModel::plain(QStringLiteral("Kullanım Şekli"), QStringLiteral("KULSEK")),
        PropertyListModel::plain(QStringLiteral("Asan."), QStringLiteral("ASAN")),
        PropertyListModel::plain(QStringLiteral("Klf."), QStringLiteral("KAL")),
        PropertyListModel::plain(QStringLiteral("Muaf."), QStringLiteral("MUAF")),
        PropertyListModel::plain(QStringLiteral("Açıklama"), QStringLiteral("ACIK")),
    });
}

void TFRMBINALIST::setUp()
{
    fillPlaceFilters();
    typeFilter.fill(connection());
    classFilter.fill(connection());
    usageFilter.fill(connection());
    for (QComboBox* c : {ComboBox5, ComboBox6, ComboBox8}) c->setCurrentIndex(0);
    ME1->setText(settings_.registry.YIL);
}

bool TFRMBINALIST::yearComplete() const
{
    return ME1->text().size() == 4;
}

BuildingListFilter TFRMBINALIST::filter() const
{
    BuildingListFilter f;
    f.source = ComboBox10->currentIndex() == 1 ? BuildingListFilter::Source::Properties
                                               : BuildingListFilter::Source::Declarations;
    f.year = ME1->text().toInt();
    f.MKOD = neighbourhood_.code;
    f.CKOD = street_.code;
    f.ITUR = typeFilter.code;
    f.ISINIF = classFilter.code;
    f.ASAN = chosenLetter(ComboBox5);
    f.KAL = chosenLetter(ComboBox6);
    f.KULSEK = usageFilter.code;
    f.MUAF = chosenLetter(ComboBox8);
    f.settlement = static_cast<Settlement>(std::max(0, ComboBox9->currentIndex()));
    const QString number = Edit1->text().trimmed();
    if (!number.isEmpty()) f.MUKNO = number.toLongLong();
    f.order = static_cast<OwnerListOrder>(sortIndex());
    return f;
}

ListStatement TFRMBINALIST::statement() const
{
    const BuildingListFilter f = filter();
    if (f.source == BuildingListFilter::Source::Declarations && !yearComplete()) {
        shell::showWarning(QStringLiteral("DİKKAT! Beyan Yılı Dört Haneli Olarak Girilmelidir.."));
        throw shell::Abort{};
    }
    return buildingListStatement(f, dm_.main().type());
}

void TFRMBINALIST::print()
{
    const ListStatement s = statement();
    // The heading prints the work year; the values printed beside it are that year's.
    const int year = settings_.registry.YIL.toInt();
    const TQRBINALIST layout(shell::reportHeader(settings_, QDate::currentDate()), settings_.registry.YIL);
    printList(layout.list(), s, layout.rowCompleter(connection(), year));
}

QString TFRMBINALIST::exportCitySheet()
{
    const ListStatement s = statement();
    ExportProgressWindow progress(this, s.count(connection()));
    const QString path = shell::newSpreadsheetPath(QStringLiteral("SehircilikBina"));
    exportBuildingCityList(connection(), s, {settings_.ILADI, settings_.ILCE, settings_.ETANIM.KURUM}, path,
                           [&progress](qint64 done) { progress.set(done); });
    shell::openSpreadsheet(path);
    return path;
}

} // namespace property
