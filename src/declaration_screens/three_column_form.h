#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"

#include <QHash>
#include <QList>
#include <QString>

namespace declaration_screens {

// "ZERPA VERGİSİ BİLDİRİMİ": the official declaration form of one property kind, up to three
// properties a page. One design serves the forms printed from the property records and those
// printed from the declarations; they differ only in their rows.
//
// A page carries the taxpayer header (Table I), then Table II with one caption column and three
// value columns (slots 1, 2, 3), the signature line and the user. Value labels are named E1, E2
// or E3 (the slot), an underscore and the row's key ("E2_7", "E1_5_2"); the heading row's label
// is "E<k>_H" (the property number, bold italic); header labels keep their own names (bld,
// EVSCN, VKN, TCKNO, SOYAD, ADI ... LBLUSER, TARIH).

// One printed row of Table II.
struct FormLine {
    QString key;          // the label suffix: "7", "5_1", "C3"
    QString number;       // printed number; empty for none
    QString caption;      // printed caption; empty beside the sub-rows of a group
    QString subCaption;   // the sub-row's own caption ("Pafta No"), empty for a plain row
    QString captionLabel; // a caption filled per print ("MATRAH"): the header value of that name
};

// Rows under one vertical side caption (empty: none).
struct FormSection {
    QString sideCaption;
    QList<FormLine> lines;
};

struct FormDesign {
    QString kindTitle;  // "(BİNA)", "(ARSA)", "(ARAZİ)"
    QString tableTitle; // "TABLO II - BİNA BİLDİRİMİ"
    QString heading;    // "BİNAYA AİT BİLGİLER"
    QList<FormSection> sections;
    QString userCaption; // "USER: " or "User:"
};

inline const QString kFormTitle = QStringLiteral("ZERPA VERGİSİ BİLDİRİMİ");

// The pages of a print of n properties: slot indexes 0..n-1 three to a page; no page for none.
QList<QList<int>> formPages(int count);

// The page model of a whole print: every page with the header and its slots; slots past the last
// property stay empty. `properties` holds one value map per property (keys of the design's lines and
// "H"), in print order. No property, no page.
report::PageModel renderThreeColumnForm(const FormDesign& design, const QHash<QString, QString>& header,
                                        const QList<QHash<QString, QString>>& properties);

// A vertical side caption in a margin column, read from bottom to top, its type made small
// enough to fit the height; named "SIDE".
report::Item sideCaptionItem(const QRectF& place, const QString& text);

// Name of the value label of a slot's row: slotLabel(2, "7") is "E2_7".
QString slotLabel(int slot, const QString& key);

} // namespace declaration_screens
