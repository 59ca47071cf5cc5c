/*
 * Lists the declarations of one taxpayer, narrowed by a box of filters and read page by page.
 * Showing the window fills the header, resets the filter boxes and runs the query; later filter
 * changes run only the query. The first page, the count and the further pages come from one
 * database snapshot, held until the window is hidden or a query fails. The flag filling_ marks
 * changes made by the code itself, so that the handlers of the boxes and the grid do not answer
 * them with queries or page reads.
 */
#include "declaration_screens/tfrmbeylist.h"
#include "shell/right_codes.h"

#include "declaration_screens/work_screen_search.h"
#include "platform/db/connection.h"
#include "property/property_api.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace declaration_screens {

namespace {

// Clearing and refilling moves the current index and so emits currentIndexChanged; callers set
// filling_ around the call. The first entry carries -1, the value codeOf() gives for no choice.
void fillCodes(QComboBox* box, const QString& first, const QList<CodeName>& items)
{
    box->clear();
    box->addItem(first, -1);
    for (const CodeName& i : items) box->addItem(i.name, i.code);
    box->setCurrentIndex(0);
}

// An empty box has index -1 and the leading "TÜMÜ" entry index 0; both give -1.
int codeOf(const QComboBox* box) { return box->currentIndex() <= 0 ? -1 : box->currentData().toInt(); }

// "Var" gives "V" and "Yok" gives "Y"; the first entry gives an empty string, so the captions
// themselves decide the filter value.
QString letterOf(const QComboBox* box) { return box->currentIndex() <= 0 ? QString() : box->currentText().left(1); }

// Positive halves round up and thousands are grouped the Turkish way: 1234.5 is shown as "1.235".
QString whole(double v) { return QLocale(QLocale::Turkish).toString(qRound64(v)); }

} // namespace

TFRMBEYLIST::TFRMBEYLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : shell::ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("FRMBEYLIST"));
    setWindowTitle(QStringLiteral("BEYAN LİSTESİ"));
    setScreenRight(shell::right_code::kDeclarations);
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildTaxpayerHeader());
    root->addWidget(buildFilterBox());
    root->addWidget(buildDeclarationGrid(), 1);
    root->addLayout(buildBottomRow());

    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(false); });
    // Connected last, because filling the boxes and checking a radio button above emit signals
    // that would otherwise query before the window is shown.
    connectFiltersAndGrid();
}

// "MÜKELLEF  BİLGİLERİ": the taxpayer whose declarations are listed.
QGroupBox* TFRMBEYLIST::buildTaxpayerHeader()
{
    auto* header = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* headerLayout = new QGridLayout(header);
    int r = 0;
    // The pairs hold the addresses of the label members, which the loop fills. Three caption and
    // value pairs fit in a row: the fifth, r = 4, takes row 1, columns 2 and 3.
    for (auto [caption, label] : {std::pair{" Mükellef No", &STMUKNO}, std::pair{" Adı Soyadı", &STBILGI},
                                  std::pair{" Baba Adı", &STBABA}, std::pair{" Mesleği", &STMES},
                                  std::pair{" Cinsiyeti", &STCINS}, std::pair{" Durumu", &STDUR}}) {
        headerLayout->addWidget(new QLabel(QString::fromUtf8(caption), header), r / 3, (r % 3) * 2);
        *label = new QLabel(header);
        headerLayout->addWidget(*label, r / 3, (r % 3) * 2 + 1);
        ++r;
    }
    return header;
}

// "Filtre Özellikleri": the year, the kind and the property's features, and the order.
QGroupBox* TFRMBEYLIST::buildFilterBox()
{
    auto* filterBox = new QGroupBox(QStringLiteral("Filtre Özellikleri"), this);
    auto* filterLayout = new QGridLayout(filterBox);
    EBYIL = new QLineEdit(filterBox);
    EBYIL->setMaxLength(4);
    auto combo = [&] { return new QComboBox(filterBox); };
    ComboBox = combo();
    // The order of the entries matters: filters() sends the index as the kind, and kindChanged()
    // relies on index 3 being "Arazi".
    ComboBox->addItems({QStringLiteral("Tümü"), QStringLiteral("Bina"), QStringLiteral("Arsa"), QStringLiteral("Arazi")});
    ComboBox1 = combo();
    ComboBox2 = combo();
    ComboBox3 = combo();
    ComboBox4 = combo();
    ComboBox5 = combo();
    ComboBox5->addItems({QStringLiteral("Tümü"), QStringLiteral("Var"), QStringLiteral("Yok")});
    ComboBox6 = combo();
    ComboBox6->addItems({QStringLiteral("Tümü"), QStringLiteral("Var"), QStringLiteral("Yok")});
    ComboBox7 = combo();
    ComboBox8 = combo();
    // The index itself becomes the fieldKind filter, so reordering these entries would change what
    // is queried.
    ComboBox8->addItems({QStringLiteral("Tümü"), QStringLiteral("Kıraç"), QStringLiteral("Taban"), QStringLiteral("Sulak")});
    // The list order sets the layout, five pairs to a row: " Kalorifer" at i = 7 lands in row 1
    // with its caption in column 4 and its box in column 5.
    const QList<std::pair<const char*, QWidget*>> filterRows = {
        {" Beyan Yılı", EBYIL},   {" Zerpa Türü", ComboBox}, {" Mahalle Adı", ComboBox1}, {" Cadde/Sokak", ComboBox2},
        {" İnş.Türü", ComboBox3}, {" İnş.Sınıfı", ComboBox4}, {" Asansör", ComboBox5},   {" Kalorifer", ComboBox6},
        {" Kul.Şek.", ComboBox7}, {" A.Cinsi", ComboBox8}};
    for (int i = 0; i < filterRows.size(); ++i) {
        filterLayout->addWidget(new QLabel(QString::fromUtf8(filterRows[i].first), filterBox), i / 5, (i % 5) * 2);
        filterLayout->addWidget(filterRows[i].second, i / 5, (i % 5) * 2 + 1);
    }
    auto* sortBox = new QGroupBox(QStringLiteral("Sıralama"), filterBox);
    auto* sortLayout = new QHBoxLayout(sortBox);
    SortRecordNo = new QRadioButton(QStringLiteral("Kayıt No"), sortBox);
    SortNeighbourhood = new QRadioButton(QStringLiteral("Mahalle"), sortBox);
    SortRecordNo->setChecked(true);
    sortLayout->addWidget(SortRecordNo);
    sortLayout->addWidget(SortNeighbourhood);
    filterLayout->addWidget(sortBox, 2, 0, 1, 4);
    return filterBox;
}

// The declaration rows the filters pick.
QTableWidget* TFRMBEYLIST::buildDeclarationGrid()
{
    // The columns must stay in the same order and number as the cells built in fillGrid(), which
    // fills them by position.
    const QStringList headers = {"Yıl",       "Türü",  "Sıra",  "Beyan Tut", "Mahallesi",   "Cadde/Sokak",
                                 "Arsa m2",   "Bina m2", "Hisse", "Pafta",   "Ada",         "Parsel",
                                 "Cilt",      "Sayfa", "Arsa Oranı", "İnş.Türü", "İnş. Sınıfı", "Kullanım Şekli",
                                 "Asan.",     "Klf.",  "Muaf.", "Kay.No",    "Asgari Bey.", "Thk.Tut"};
    DBGrid1 = new QTableWidget(0, int(headers.size()), this);
    DBGrid1->setHorizontalHeaderLabels(headers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    return DBGrid1;
}

// The count of the rows listed and the way out.
QHBoxLayout* TFRMBEYLIST::buildBottomRow()
{
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Beyan Sayısı"), this));
    STSAY = new QLabel(QStringLiteral("0"), this);
    bottom->addWidget(STSAY);
    bottom->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BitBtn1->setAutoDefault(false);
    bottom->addWidget(BitBtn1);
    return bottom;
}

// Each filter and the order query again as they change; the grid opens a row's editor and reads
// on at its end.
void TFRMBEYLIST::connectFiltersAndGrid()
{
    // The lambda is copied into every connection that uses it, so it may safely outlive this
    // method.
    auto query = [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); });
    };
    // textEdited fires only for the user's typing, so the setText() in showEvent() starts no query
    // of its own.
    connect(EBYIL, &QLineEdit::textEdited, this, [this] { shell::runGuarded([this] { yearChanged(); }); });
    // Enter also accepts a blank year, which yearChanged() ignores; after emptying the box, Enter
    // is what lists without a year.
    connect(EBYIL, &QLineEdit::returnPressed, this, [this] {
        shell::runGuarded([this] {
            if (checkYearText(EBYIL->text()) == YearText::Year || checkYearText(EBYIL->text()) == YearText::Blank)
                SORGULA();
            else
                shell::showWarning(kYearTextMessage);
        });
    });
    connect(ComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { kindChanged(); });
    });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { neighbourhoodChanged(); });
    });
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8})
        connect(box, &QComboBox::currentIndexChanged, this, query);
    // Switching the order toggles both radio buttons; reacting only to the one turned on gives one
    // query instead of two.
    connect(SortRecordNo, &QRadioButton::toggled, this, [query](bool on) {
        if (on) query();
    });
    connect(SortNeighbourhood, &QRadioButton::toggled, this, [query](bool on) {
        if (on) query();
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { shell::runGuarded([this, row] { openEditor(row); }); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { fetchMoreIfAtEnd(); });
    });
}

// A year waiting in yearText_ is put in the box before activate() queries, and is used once: later
// showings keep what the box holds.
void TFRMBEYLIST::showEvent(QShowEvent* event)
{
    shell::ZForm::showEvent(event);
    if (yearText_) {
        EBYIL->setText(*yearText_);
        yearText_.reset();
    }
    shell::runGuarded([this] { activate(); });
}

void TFRMBEYLIST::hideEvent(QHideEvent* event)
{
    shell::ZForm::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimising, and keeps the snapshot
    // so that paging can go on; a hide by the program releases it.
    if (!event->spontaneous()) snapshot_.release();
}

// The query comes last because it reads the boxes COMBODOLDUR() has just reset. The year and the
// sort order are not reset and carry over.
void TFRMBEYLIST::activate()
{
    SICOKUYAZ();
    COMBODOLDUR();
    SORGULA();
}

// When the taxpayer is not found the number and name are emptied, so the header does not keep
// those of an earlier one.
void TFRMBEYLIST::SICOKUYAZ()
{
    const qint64 MUKNO = taxpayerNo_;
    const auto taxpayer = locateTaxpayer(dm_.main(), SearchMode::TaxpayerNo, QString::number(MUKNO));
    const PersonDetails person = readPerson(dm_.main(), MUKNO);
    STMUKNO->setText(taxpayer ? QString::number(taxpayer->MUKNO) : QString());
    STBILGI->setText(taxpayer ? taxpayer->BILGI() : QString());
    STBABA->setText(person.BABA);
    STMES->setText(person.MESLEK);
    STCINS->setText(person.cinsText());
    STDUR->setText(person.durumText());
}

// Runs under filling_, so the many index changes cause no queries; the caller queries once
// afterwards. The street box stays empty and disabled until a neighbourhood is chosen.
void TFRMBEYLIST::COMBODOLDUR()
{
    filling_ = true;
    ComboBox->setCurrentIndex(0);
    fillCodes(ComboBox1, QStringLiteral("TÜMÜ"), neighbourhoods(dm_.main()));
    ComboBox2->clear();
    ComboBox2->setEnabled(false);
    fillCodes(ComboBox3, QStringLiteral("TÜMÜ"), constructionTypes(dm_.main()));
    fillCodes(ComboBox4, QStringLiteral("TÜMÜ"), constructionClasses(dm_.main()));
    ComboBox5->setCurrentIndex(0);
    ComboBox6->setCurrentIndex(0);
    fillCodes(ComboBox7, QStringLiteral("TÜMÜ"), usages(dm_.main()));
    ComboBox8->setCurrentIndex(0);
    // Only field land has a field-land kind: the box is open while the kind allows field land.
    ComboBox8->setEnabled(true);
    filling_ = false;
}

// Turns the boxes into query values; a disabled street or field-land box counts as no choice. With
// "Arsa" chosen, kind is "2" and, since kindChanged() has disabled ComboBox8, fieldKind is 0.
DeclarationListFilters TFRMBEYLIST::filters() const
{
    DeclarationListFilters f;
    f.MUKNO = taxpayerNo_;
    f.year = EBYIL->text();
    const int kind = ComboBox->currentIndex();
    f.kind = kind >= 1 && kind <= 3 ? QString::number(kind) : QString();
    f.neighbourhood = codeOf(ComboBox1);
    f.street = ComboBox2->isEnabled() ? codeOf(ComboBox2) : -1;
    f.constructionType = codeOf(ComboBox3);
    f.constructionClass = codeOf(ComboBox4);
    f.lift = letterOf(ComboBox5);
    f.heating = letterOf(ComboBox6);
    f.usage = codeOf(ComboBox7);
    f.fieldKind = ComboBox8->isEnabled() ? qMax(0, ComboBox8->currentIndex()) : 0;
    f.sort = SortNeighbourhood->isChecked() ? DeclarationListSort::Neighbourhood : DeclarationListSort::RecordNo;
    return f;
}

void TFRMBEYLIST::SORGULA()
{
    const DeclarationListFilters f = filters();
    const YearText year = checkYearText(f.year);
    // A half-typed or invalid year leaves the present list standing. No message appears here; the
    // handlers of the year box give it.
    if (year != YearText::Blank && year != YearText::Year) return;
    ++queries_;
    rows_.clear();
    total_ = 0;
    // Kept for fetchMoreIfAtEnd(): further pages must use the filters of this list, even if the
    // year box has been edited since without a new query.
    listed_ = f;
    try {
        // Page and count are read from the same snapshot, so total_ agrees with the rows that
        // paging can reach.
        db::Connection& snapshot = snapshot_.take(dm_.main());
        rows_ = readDeclarationList(snapshot, f, nullptr, pageRows);
        total_ = countDeclarationList(snapshot, f);
    } catch (...) {
        // A failure leaves an empty grid and a count of 0 rather than old rows under new filters;
        // the exception then goes on to the caller's runGuarded.
        snapshot_.release();
        rows_.clear();
        total_ = 0;
        fillGrid();
        STSAY->setText(QStringLiteral("0"));
        throw;
    }
    fillGrid();
    STSAY->setText(QLocale(QLocale::Turkish).toString(total_));
}

void TFRMBEYLIST::fillGrid()
{
    // Resizing the grid and setting the current cell emit currentCellChanged, which would
    // otherwise start reading the next page from within the fill.
    filling_ = true;
    // Read before the row count changes, since removing rows can move the current cell.
    const int keep = DBGrid1->currentRow();
    DBGrid1->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const DeclarationListRow& d = rows_[i];
        const QStringList cells = {QString::number(d.YIL), d.kindText(), QString::number(d.EMSIRNO), d.BEYAN.toDisplay(),
                                   d.MAHALLE, d.CADDE, whole(d.HESM2), whole(d.HBYUZ), d.HIS, d.PAFTA, d.ADA, d.PARSEL,
                                   d.CILT, d.SAYFA, d.BNPAY, d.ITUR, d.ISINIF, d.KULSEK, d.ASAN, d.KAL, d.MUAF,
                                   QString::number(d.EMHARNO), d.ASGARI.toDisplay(), d.THKTUT.toDisplay()};
        for (int col = 0; col < cells.size(); ++col) DBGrid1->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
    // The old position is clamped to the new list: row 30 of a list now 10 long becomes row 9, and
    // -1 becomes row 0. An empty list has no current row.
    DBGrid1->setCurrentCell(rows_.isEmpty() ? -1 : qBound(0, keep, int(rows_.size()) - 1), 0);
    filling_ = false;
}

int TFRMBEYLIST::currentRow() const { return DBGrid1->currentRow(); }

void TFRMBEYLIST::fetchMoreIfAtEnd()
{
    db::Connection* snapshot = snapshot_.connection();
    // Reads on only when the cursor is on the last loaded row and the count says more exist;
    // without a snapshot there is nothing consistent to continue from.
    if (!snapshot || rows_.isEmpty() || DBGrid1->currentRow() != rows_.size() - 1 || rows_.size() >= total_) return;
    const int row = DBGrid1->currentRow();
    // The last loaded row tells the query where to continue, so rows_ must keep the order in which
    // it was read.
    rows_ += readDeclarationList(*snapshot, listed_, &rows_.last(), pageRows);
    fillGrid();
    DBGrid1->setCurrentCell(row, 0);
}

void TFRMBEYLIST::yearChanged()
{
    const YearText year = checkYearText(EBYIL->text());
    // An unfinished year passes silently and the list stays as it is until the text makes a full
    // year.
    if (year == YearText::Typing) return;
    if (year == YearText::Invalid) {
        // The warning waits for four characters, so a wrong start is not reported at every
        // keystroke.
        if (EBYIL->text().trimmed().size() >= 4) shell::showWarning(kYearTextMessage);
        return;
    }
    if (year == YearText::Year) SORGULA();
}

void TFRMBEYLIST::kindChanged()
{
    filling_ = true;
    // Reset under filling_, so that a change of kind leads to the one query below and not to a
    // second from ComboBox8.
    ComboBox8->setCurrentIndex(0);
    const int kind = ComboBox->currentIndex();
    // Index 0 covers all kinds and 3 is "Arazi"; with "Bina" or "Arsa" the box closes and
    // filters() sends 0 for it.
    ComboBox8->setEnabled(kind == 0 || kind == 3);
    filling_ = false;
    SORGULA();
}

// Streets depend on the neighbourhood, so the street box is refilled from its first entry at every
// change, dropping the earlier choice. Without a neighbourhood it is emptied and disabled.
void TFRMBEYLIST::neighbourhoodChanged()
{
    filling_ = true;
    const int code = codeOf(ComboBox1);
    if (code < 0) {
        ComboBox2->clear();
        ComboBox2->setEnabled(false);
    } else {
        fillCodes(ComboBox2, QStringLiteral("TÜMÜ"), streetsOf(dm_.main(), code));
        ComboBox2->setEnabled(true);
    }
    filling_ = false;
    SORGULA();
}

void TFRMBEYLIST::openEditor(int row)
{
    if (row < 0 || row >= rows_.size()) return;
    // A copy, not a reference: activate() below replaces rows_, and the keys are still needed
    // afterwards to find the row.
    const DeclarationListRow d = rows_[row];
    const auto kind = propertyKindFromCode(d.EMTUR);
    // With an unknown kind code, or when the editor did not open, the list and its filters stay
    // untouched.
    if (!kind || !property::runPropertyEditor(*kind, {property::EditorMode::Change, d.MUKNO, d.EMHARNO}).opened)
        return;
    // Back from the editor: the activation resets the filters and queries; the row is found again.
    activate();
    // Both numbers are compared because one property can have several declarations in the list.
    // Only the first page is loaded at this point; a row beyond it is not found, and the selection
    // stays where fillGrid() put it.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].EMHARNO == d.EMHARNO && rows_[i].BHARNO == d.BHARNO) {
            // Selecting the last loaded row makes currentCellChanged append the next page to
            // rows_, so the loop must end right after it.
            DBGrid1->setCurrentCell(i, 0);
            return;
        }
}

} // namespace declaration_screens
