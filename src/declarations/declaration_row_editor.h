#pragma once

#include "common/codes.h"
#include "common/money.h"
#include "declarations/declaration_record.h"
#include "declarations/declaration_row_api.h"
#include "shell/zform.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace declarations {

// The system name, the caption and the opening right (the declaration run's) of a declaration
// row screen: the row lists and the row editors of the three kinds.
void presentRowScreen(shell::ZForm& screen, const QString& name, const QString& caption);

// The common body of the three declaration row editors (TFRMBNBEYBIL, TFRMA1BEYBIL,
// TFRMA2BEYBIL): each passes its panels, and this class builds the controls, loads the row it was
// given to edit (editRow) when it is shown, keeps the calculated
// fields, the tax from rate and base and the visibility rules current, and saves through
// saveDeclarationRowEdit (row, audit record and re-pricing in one unit of work).
//
// F5 needs the change letter of right 113, F6 cancels; there is no other way out.
class DeclarationRowEditor : public shell::ZForm {
public:
    // One control of a panel row.
    struct Field {
        enum Kind { Text, Integer, Number, Amount, Date, Code, Letter, YesNo, Shown, Calculated, InlineLabel, Hidden };
        QString column;   // BEYAN column, calculated field, or the inline label's text
        Kind kind = Text;
    };
    struct Row {
        QString label;
        QList<Field> fields;
    };
    struct Panel {
        QString caption;
        QString heading;   // "B İ N A" ... shown above the rows; empty for none
        QList<Row> rows;
        bool tickBox = false;   // "Tahakkuk Fişi Güncelle" at the end of the panel
    };
    struct Layout {
        PropertyKind kind = PropertyKind::Building;
        QString name;                 // window name
        QString caption;
        QList<Panel> panels;
        QString restrictionLabel;     // hidden with the restriction fields
        QString exemptionLabel;       // hidden with the exemption fields; empty for none
    };

    DeclarationRowEditor(shell::TDM& dm, shell::GlobalSettings& settings, Layout layout, QWidget* parent = nullptr);

    // The row the next showing loads (numbers 0 are refused there); accepted() after a save.
    void editRow(const DeclarationRowKey& row) { rowAsked_ = row; }
    const std::optional<DeclarationRowKey>& rowAsked() const { return rowAsked_; }

    QPushButton* BtnKayit = nullptr;    // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;   // "F6-Vazgeç"
    QCheckBox* CheckBox1 = nullptr;     // "Tahakkuk Fişi Güncelle"

    // The control of a column (nullptr when the kind has none).
    QLineEdit* edit(const QString& column) const { return edits_.value(column); }
    QComboBox* choice(const QString& column) const { return choices_.value(column); }
    // The text of a display-only or calculated field.
    QString shownText(const QString& name) const;
    QLabel* label(const QString& text) const { return labels_.value(text); }
    // Selects the entry of a choice by its stored value (code or letter).
    void choose(const QString& column, const QVariant& value);

    bool rowLoaded() const { return loaded_.has_value(); }
    Money PreviousTaxAmount() const { return previousTax_; }
    PropertyKind kind() const { return layout_.kind; }

    // FormActivate: the lookups, the row, the visibility rules. Runs when the window is shown.
    void activate();

    // "now" of the audit records and of the due dates; tests fix it.
    std::function<QDateTime()> clock;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void loadLookups();
    void loadStreets(int MKOD);
    void showRow(const DeclarationRow& row);
    // The row as the controls give it, or the message of the first bad value.
    std::optional<DeclarationRow> rowFromControls(QString& problem) const;
    void recalculate();
    void taxFromRateChanged();
    void applyVisibility();
    void save();
    void cancel();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    Layout layout_;
    QHash<QString, QLineEdit*> edits_;
    QHash<QString, QComboBox*> choices_;
    QHash<QString, QLabel*> shown_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, Field::Kind> kinds_;
    std::optional<DeclarationRowKey> rowAsked_;
    std::optional<DeclarationRow> loaded_;
    Money previousTax_;
    bool filling_ = false;
};

// The editor window of a kind.
QString rowEditorName(PropertyKind kind);

} // namespace declarations
