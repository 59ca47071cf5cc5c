#pragma once

#include "common/codes.h"
#include "property/property_api.h"
#include "property/property_record.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

namespace property {

// The one design of the three property editors (building, plot, field land): the taxpayer
// header, the title-deed panel, the areas with their calculated shares, the kind's own fields,
// the taxation panel and the read-only declaration panel. The row is kept on the screen until
// "F5-Kayıt" checks and writes it with its audit record in one unit of work; "F6-Vazgeç" writes
// nothing. A save that fails keeps the window open with everything as typed. Opened through
// runPropertyEditor (property_api.h).
class PropertyEditor : public shell::ZForm {
public:
    PropertyEditor(PropertyKind kind, shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    PropertyKind kind() const { return kind_; }

    // The field of a column: a line edit or a combo box; nullptr when the kind has none.
    QWidget* field(const QString& column) const { return fields_.value(column, nullptr); }
    QLineEdit* lineEdit(const QString& column) const;
    QComboBox* comboBox(const QString& column) const;
    // The caption of a column's row (hidden with its fields).
    QLabel* caption(const QString& column) const { return captions_.value(column, nullptr); }
    // A value label of the declaration panel (its column, or MALIYET).
    QLabel* declarationLabel(const QString& column) const { return declarationLabels_.value(column, nullptr); }

    // "MÜKELLEF  BİLGİLERİ"
    QLabel* LMUKNO = nullptr;
    QLabel* LADSOY = nullptr;
    QLabel* LBABA = nullptr;
    QLabel* LMESLEK = nullptr;
    QLabel* LCINS = nullptr;
    QLabel* LDURUM = nullptr;
    // The calculated areas and the registration date.
    QLabel* LCARM2 = nullptr;
    QLabel* LCHESM2 = nullptr;
    QLabel* LCHBYUZ = nullptr;
    QLabel* LKAYTAR = nullptr;
    QGroupBox* DeclarationBox = nullptr;   // "BEYAN BİLGİLERİ"
    QPushButton* BitBtn2 = nullptr;        // "F5-Kayıt"
    QPushButton* BitBtn5 = nullptr;        // "F6-Vazgeç"

    // "Now" for the registration date, the closing date and the audit record; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The system's methods.
    void FormActivate();
    void BitBtn2Click();       // save
    void BitBtn5Click();       // cancel
    void HAKVER();
    void KISTEKR();            // restriction details shown or hidden
    void MUAFEKR();            // exemption details
    void SICOKUYAZ();          // header
    void IBZERPACalcFields();  // the calculated areas from what is typed now
    void IBZERPAMKODChange();  // a neighbourhood was chosen: its streets, no street chosen
    void DBComboBox6Change();  // the closed box

    // What the next opening edits (a new property's number is drawn when it shows).
    void open(const PropertyEditorRequest& request);
    const PropertyEditorRequest& request() const { return request_; }
    // The property's number after "F5-Kayıt"; nothing when the editor was left without a save.
    std::optional<qint64> savedProperty() const;
    // The property shown: the drawn number of a new one, the changed one's otherwise.
    qint64 propertyNo() const { return propertyNo_; }

    bool isNew() const { return new_; }
    // The row as last loaded, completed by the last save, or changed by the combo boxes.
    const PropertyRow& row() const { return row_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Input { Text, Digits, Decimal, Date, Letter, Lookup };
    struct FieldSpec {
        Input input = Input::Text;
        int width = 0;
    };

    // The window's parts, built in this order by the constructor.
    QGroupBox* buildHeader();
    QGroupBox* buildDeedPanel();
    QGroupBox* buildAreasPanel();
    QGroupBox* buildKindPanel();
    QGroupBox* buildTaxPanel();
    QGroupBox* buildDeclarationPanel();
    void connectCommands();
    void addRow(QFormLayout* form, const QString& text, const QList<QWidget*>& widgets, const QString& column);
    QLineEdit* addLine(const QString& column, Input input, int width = 0);
    QComboBox* addCombo(const QString& column, Input input);
    void fillLookup(const QString& column, const QList<CodeName>& list);
    void showRow();
    void showCombo(const QString& column);
    void onComboChanged(const QString& column);
    // Reads the typed fields into `into`; false after the message of a field that holds no
    // number or date, with the focus on it.
    bool readFields(PropertyRow& into, bool quiet);
    void showDeclaration();
    void focusColumn(const QString& column);
    // A restriction's or exemption's start year, rate and term shown while its letter names one.
    void showTermFields(const char* status, const char* startYear, const char* rate, const char* years);

    PropertyKind kind_;
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QHash<QString, QWidget*> fields_;
    QHash<QString, FieldSpec> specs_;
    QHash<QString, QLabel*> captions_;
    QHash<QString, QString> shown_;   // the text each line edit was given when the row was shown
    QHash<QString, QLabel*> declarationLabels_;
    PropertyRow row_;
    // The row as it was read when the editor opened (nothing for a new property): the save
    // refuses when the row is no longer so.
    std::optional<PropertyRow> read_;
    PropertyEditorRequest request_;
    qint64 propertyNo_ = 0;
    bool new_ = false;
    bool found_ = true;
    bool loading_ = false;
};

inline const QString kBadNumberMessage = QStringLiteral("DİKKAT! Sayısal Değer Hatalı..");
inline const QString kBadDateMessage = QStringLiteral("DİKKAT! Tarih Hatalı..");

} // namespace property
