/*
 * Builds four type tables as tabs of one window, with a single save and cancel pair for all of
 * them. The tab for field-land kinds also carries a button that leads to the values of past years.
 * That way goes through a save first, and the dialog itself is reached through a replaceable
 * function member.
 */
#include "definitions/tfrmturtan.h"

#include "definitions/definitions_api.h"
#include "definitions/type_tables.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace definitions {

namespace {

// Puts a title, the grid and an optional widget on a new page and returns the same grid. The page
// takes over as the grid's parent, so the grid then lives and dies with its tab.
ReferenceGrid* addTab(TFRMTURTAN& screen, QTabWidget* tabs, ReferenceGrid* grid, const QString& tab,
                      const QString& title, QWidget* extra = nullptr)
{
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(title, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    grid->setParent(page);
    layout->addWidget(grid);
    if (extra) layout->addWidget(extra, 0, Qt::AlignRight);
    tabs->addTab(page, tab);
    grid->setKeyDelete(true);
    Q_UNUSED(screen);
    return grid;
}

} // namespace

TFRMTURTAN::TFRMTURTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ReferenceScreen(dm, settings, kTypeTablesRight, parent)
{
    setObjectName("TFRMTURTAN");
    setWindowTitle(QStringLiteral("TÜR TANIMLARI"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1);

    TypeGrid = addGrid(typeTable(TypeTable::ConstructionType), this);
    ClassGrid = addGrid(typeTable(TypeTable::ConstructionClass), this);
    UsageGrid = addGrid(typeTable(TypeTable::Usage), this);
    KindGrid = addGrid(typeTable(TypeTable::FieldLandKind), this);
    BtnGecmis = new QPushButton(QStringLiteral("Geçmiş Yıl Değerleri"), this);
    // Keeps Enter from pressing this button as a dialog's automatic default.
    BtnGecmis->setAutoDefault(false);
    addTab(*this, PageControl1, TypeGrid, QStringLiteral("BİNA İNŞAAT TÜRLERİ"), QStringLiteral("BİNA İNŞAAT TÜRÜ LİSTESİ"));
    addTab(*this, PageControl1, ClassGrid, QStringLiteral("BİNA İNŞAAT SINIFLARI"),
           QStringLiteral("BİNA İNŞAAT SINIFI LİSTESİ"));
    addTab(*this, PageControl1, UsageGrid, QStringLiteral("BİNA KULLANIM ŞEKİLLERİ"),
           QStringLiteral("BİNA KULLANIM ŞEKİLLERİ LİSTESİ"));
    addTab(*this, PageControl1, KindGrid, QStringLiteral("ARAZİ CİNSLERİ"), QStringLiteral("ARAZİ CİNSLERİ LİSTESİ"),
           BtnGecmis);

    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnIptal, QStringLiteral("F6-İptal")}}));
    // buttonRow() fills both pointers through their addresses; they are null until then, so the
    // binding has to follow it.
    bindSaveAndCancel(BtnKayit, BtnIptal);
    connect(BtnGecmis, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { pastYearValues(); }); });

    // Inside the class the member hides the function of the same name, hence the written-out
    // namespace.
    openFieldLandValues = &definitions::openFieldLandValues;
}

// Tab indexes follow the order of the addTab() calls in the constructor: 0 types, 1 classes, 2
// usages, 3 kinds. Moving a call there changes which tab opens here.
void TFRMTURTAN::prepare()
{
    // The usages come first when the screen opens.
    PageControl1->setCurrentIndex(2);
}

void TFRMTURTAN::pastYearValues()
{
    // The values name the kinds by their codes: the kinds typed here are saved first, so that
    // they can be picked there.
    if (!saveChanges()) return;
    // Calling an empty std::function throws, so an unset one is skipped; the save above has been
    // made by then.
    if (openFieldLandValues) openFieldLandValues();
}

} // namespace definitions
