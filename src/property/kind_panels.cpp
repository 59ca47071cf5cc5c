/*
 * Builds the kind panels and the deed box from tables of captions, then fills their value labels
 * from a listed row. The KindPanels constructor creates a label per table line and files it under
 * kind and key; show() later picks the kind from the row's EMTUR and asks text() for what each key
 * prints. DeedPanel works in the same two steps: deedBox creates the labels, so it has to run
 * before showDeed writes into them.
 */
#include "property/kind_panels.h"

#include "property/property_record.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>

namespace property {

namespace {

// One line of a panel. The key files the label in values_ and also tells text() what to print;
// some keys are fields of the row, others, such as ARPAY or KISIT, stand for a pair of fields.
struct Line {
    const char* caption;
    const char* key;
};

// The lists give the lines in the order they stand on the screen. They are static, so the returned
// reference stays valid. A new key needs a branch in text() unless it is the name of a row field.
const QList<Line>& linesOf(PropertyKind kind)
{
    static const QList<Line> building = {
        {" Bina Arsa Alnı(m2)", "YUZOLC"},   {" Bina Arsa Payı Or.", "ARPAY"},   {" Arsa Metrekaresi", "ARM2"},
        {" İnşaat Türü", "ITUR"},            {" İnşaat Sınıf", "ISINIF"},        {" Kullanım Şekli", "KULSEK"},
        {" Kısıtlılık Baş.Yılı/S.", "KISIT"}, {" Muafiyet Yılı/Süresi", "MUAF"}, {" İnşaat Bitim Tarihi", "IBITTAR"},
        {" İktisap Tarihi", "IKTAR"},        {" Bina Hisse Nisbeti", "HIS"},     {" Dıştan Dışa Y.Ölç.", "BYUZ"},
        {" Kalorifer Varmı", "KAL"},         {" Asansör Varmı", "ASAN"}};
    // A plot shows the start year and the length of the restriction on two lines, by the fields
    // KBASYIL and KSUR, where the other two kinds join them under KISIT.
    static const QList<Line> plot = {{" Arsanın Yüzölçümü", "YUZOLC"}, {" Hisse Nisbeti", "HIS"},
                                     {" Hisseye İsabet Eden", "HISSE"}, {" İktisap Tarihi", "IKTAR"},
                                     {" Kısıtlılık Baş.Yılı", "KBASYIL"}, {" Kısıtlılık Süresi", "KSUR"}};
    static const QList<Line> land = {{" Arsanın Yüzölçümü", "YUZOLC"},     {" Hisse Nisbeti", "HIS"},
                                     {" Hisseye İsabet Eden", "HISSE"},   {" Arazinin Cinsi", "ACINS"},
                                     {" İktisap Tarihi", "IKTAR"},        {" Kısıtlılık Yılı/Süresi", "KISIT"},
                                     {" Muafiyet Baş.Yılı", "MBASYIL"},   {" Muafiyet Süresi", "MSUR"}};
    switch (kind) {
    case PropertyKind::Building: return building;
    case PropertyKind::Plot: return plot;
    case PropertyKind::Land: return land;
    }
    return building;
}

QString panelTitle(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("B İ N A");
    case PropertyKind::Plot: return QStringLiteral("A R S A");
    case PropertyKind::Land: return QStringLiteral("A R A Z İ");
    }
    return {};
}

} // namespace

// Creates the pages once, an empty one and one per kind; show() afterwards only changes label
// texts and the current page. The empty page is what stands there when there is no row or no known
// kind.
KindPanels::KindPanels(QWidget* parent, Source source) : source_(source)
{
    stack_ = new QStackedWidget(parent);
    empty_ = new QWidget(stack_);
    stack_->addWidget(empty_);
    for (PropertyKind kind : {PropertyKind::Building, PropertyKind::Plot, PropertyKind::Land}) {
        auto* box = new QGroupBox(panelTitle(kind), stack_);
        auto* form = new QFormLayout(box);
        for (const Line& line : linesOf(kind)) {
            auto* label = new QLabel(box);
            label->setFrameShape(QFrame::StyledPanel);
            label->setMinimumWidth(140);
            form->addRow(QString::fromUtf8(line.caption), label);
            // A key may stand once in a kind's list: a second insert would replace the first label
            // in the hash, and that label would no longer be filled.
            values_[int(kind)].insert(QString::fromUtf8(line.key), label);
        }
        panels_.insert(int(kind), box);
        stack_->addWidget(box);
    }
    stack_->setCurrentWidget(empty_);
}

QWidget* KindPanels::widget() const
{
    return stack_;
}

QGroupBox* KindPanels::panel(PropertyKind kind) const
{
    return panels_.value(int(kind));
}

// Gives nullptr for a key that the kind has no line for, such as ARPAY on a plot.
QLabel* KindPanels::value(PropertyKind kind, const QString& key) const
{
    return values_.value(int(kind)).value(key);
}

// Turns a line's key into its text. The joined and coded keys are handled first; what is left is
// read as a field name, as with YUZOLC. For a property row HIS is put together from HISNIS1 and
// HISNIS2, while a declaration row already carries it as one text.
QString KindPanels::text(const ListedRow& row, const QString& key) const
{
    const bool fromDeclaration = source_ == Source::Declaration;
    if (key == QLatin1String("ARPAY")) return pairText(row.value("BNARPAY1"), " / ", row.value("BNARPAY2"));
    if (key == QLatin1String("KISIT")) return pairText(row.value("KBASYIL"), " / ", row.value("KSUR"));
    if (key == QLatin1String("HIS"))
        return fromDeclaration ? row.text("HIS") : pairText(row.value("HISNIS1"), " / ", row.value("HISNIS2"));
    if (key == QLatin1String("MUAF"))
        return fromDeclaration ? row.text("MUAF") : row.text("MBASYIL") + " - " + plainText(row.value("MSUR"));
    // The share's own area, which the row carries.
    if (key == QLatin1String("HISSE")) return plainText(row.value("HESM2"));
    if (key == QLatin1String("KAL") || key == QLatin1String("ASAN"))
        return fromDeclaration ? row.text(key) : codeWord(key, row.text(key));
    return plainText(row.value(key));
}

// Copies the row's values into the labels and does not keep the pointer, so a changed row has to
// be shown again.
void KindPanels::show(const ListedRow* row)
{
    // Empty both for no row and for a kind code without a panel; shownKind() reports the same
    // value.
    shown_ = row ? propertyKindFromCode(row->text("EMTUR")) : std::nullopt;
    if (!shown_) {
        stack_->setCurrentWidget(empty_);
        return;
    }
    // The labels are filled before their panel comes to the front, so it does not appear with the
    // values of the row before.
    for (auto it = values_[int(*shown_)].cbegin(); it != values_[int(*shown_)].cend(); ++it)
        it.value()->setText(text(*row, it.key()));
    stack_->setCurrentWidget(panels_.value(int(*shown_)));
}

// Creates the labels and stores them in the panel's members. The separator is kept because
// showDeed needs it each time it joins door and flat.
QGroupBox* DeedPanel::deedBox(QWidget* parent, bool withAcquisition, const QString& doorSeparator)
{
    doorSeparator_ = doorSeparator;
    auto* deed = new QGroupBox(QStringLiteral(" ZERPA TAPU BİLGİLERİ"), parent);
    auto* form = new QFormLayout(deed);
    // Pairs a caption with the address of the member that receives its label, in screen order. A
    // null address stands for a line the window does not have, and the loop skips it.
    const std::pair<const char*, QLabel**> lines[] = {
        {" Zerpa No", &LEMHARNO}, {" Mahalle / Köy", &LMAHALLE},
        {" Cadde / Sokak", &LCADDE}, {" Kapı / Daire No ", &LKAPI},
        {" Edinme Nedeni / Tar.", withAcquisition ? &LEDNED : nullptr}, {" Pafta No", &LPAFTA},
        {" Ada No", &LADA}, {" Parsel No", &LPARSEL},
        {" Cilt / Sayfa No", &LCILT},
    };
    for (const auto& [caption, label] : lines) {
        if (!label) continue;
        *label = new QLabel(deed);
        (*label)->setFrameShape(QFrame::StyledPanel);
        (*label)->setMinimumWidth(200);
        form->addRow(QString::fromUtf8(caption), *label);
    }
    return deed;
}

void DeedPanel::showDeed(const ListedRow* r)
{
    const ListedRow empty;
    // An empty row stands in for a missing one, so the plain fields need no test. The joined lines
    // test r themselves, as their separator would otherwise be left standing alone.
    const ListedRow& d = r ? *r : empty;
    LEMHARNO->setText(r ? QString::number(d.integer("EMHARNO")) : QString());
    LMAHALLE->setText(d.text("MAHALLE"));
    LCADDE->setText(d.text("CADDE"));
    // With door 12 and flat 3 this gives "12 / 3", or "12/3" when the window passed a bare slash.
    LKAPI->setText(r ? d.text("KAPI") + doorSeparator_ + d.text("DAIRE") : QString());
    // Still null when deedBox was called without the acquisition line.
    if (LEDNED)
        LEDNED->setText(r ? codeWord(QStringLiteral("EDNED"), d.text("EDNED")) + " / " + plainText(d.value("EDTAR"))
                          : QString());
    LPAFTA->setText(d.text("PAFTA"));
    LADA->setText(d.text("ADA"));
    LPARSEL->setText(d.text("PARSEL"));
    LCILT->setText(r ? d.text("CILT") + " / " + d.text("SAYFA") : QString());
}

} // namespace property
