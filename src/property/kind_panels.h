#pragma once

#include "common/codes.h"
#include "property/listed_row.h"

#include <QHash>
#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QStackedWidget;
class QWidget;

namespace property {

// The three kind panels "B İ N A", "A R S A" and "A R A Z İ" that share one place on the
// property screen and the declared-property view: only the panel of the current row's kind is
// visible. The values come from a property row or, in the view, from a declaration row.
class KindPanels {
public:
    enum class Source {
        Property,      // the property screen: shares and exemption joined here, heating and lift in words
        Declaration,   // the declared-property view: MUAF and HIS as the statement joined them, letters as stored
    };

    KindPanels(QWidget* parent, Source source);

    QWidget* widget() const;
    QGroupBox* panel(PropertyKind kind) const;
    // The value label of a panel's line, by the key of its first value (YUZOLC, HIS, HISSE, ...).
    QLabel* value(PropertyKind kind, const QString& key) const;
    // The kind whose panel is visible; nothing when none is (no row, or a kind without a panel).
    std::optional<PropertyKind> shownKind() const { return shown_; }

    // Shows the panel of the row's kind with the row's values; nullptr hides all three.
    void show(const ListedRow* row);

private:
    QString text(const ListedRow& row, const QString& key) const;

    Source source_;
    QStackedWidget* stack_ = nullptr;
    QWidget* empty_ = nullptr;
    QHash<int, QGroupBox*> panels_;
    QHash<int, QHash<QString, QLabel*>> values_;
    std::optional<PropertyKind> shown_;
};

// " ZERPA TAPU BİLGİLERİ": where a property stands, in framed value labels one per line, on the
// property screen TFRMZERPALST, the transfer TFRMZERPAT and the declared-property view TFRMZRPBIL.
// The window holds the labels by inheriting this panel; the acquisition line stands only where
// the window has one, and the view writes door and flat without spaces around the slash.
class DeedPanel {
public:
    QLabel* LEMHARNO = nullptr;   // " Zerpa No"
    QLabel* LMAHALLE = nullptr;   // " Mahalle / Köy"
    QLabel* LCADDE = nullptr;     // " Cadde / Sokak"
    QLabel* LKAPI = nullptr;      // " Kapı / Daire No "
    QLabel* LEDNED = nullptr;     // " Edinme Nedeni / Tar.", where the window has the line
    QLabel* LPAFTA = nullptr;     // " Pafta No"
    QLabel* LADA = nullptr;       // " Ada No"
    QLabel* LPARSEL = nullptr;    // " Parsel No"
    QLabel* LCILT = nullptr;      // " Cilt / Sayfa No"

protected:
    QGroupBox* deedBox(QWidget* parent, bool withAcquisition, const QString& doorSeparator = QStringLiteral(" / "));
    // The row's deed, or empty labels without one.
    void showDeed(const ListedRow* row);

private:
    QString doorSeparator_;
};

} // namespace property
