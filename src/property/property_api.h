#pragma once

#include "common/codes.h"
#include "property/deed_entry.h"
#include "shell/door.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace shell {
class GlobalSettings;
class ZForm;
} // namespace shell

namespace property {

class PropertyEditor;

// One property of one taxpayer.
struct PropertyOfTaxpayer {
    qint64 MUKNO = 0;
    qint64 EMHARNO = 0;
};

// How the other subsystems work with a property: open its editor (the registered windows
// TFRMBINABIL, TFRMARSABIL and TFRMARAZIBIL) and read what was saved, and delete it.

// The editor window of a kind.
QString propertyEditorName(PropertyKind kind);

enum class EditorMode { New, Change };

// What an editor is opened on: a new property of the taxpayer MUKNO (its number is drawn when the
// editor opens), or the change of the taxpayer's property EMHARNO.
struct PropertyEditorRequest {
    EditorMode mode = EditorMode::New;
    qint64 MUKNO = 0;
    qint64 EMHARNO = 0;   // the property changed; unused for a new one
};

// How an editor's opening ended: whether the kind's editor was there to open (a screen the user
// may not open counts, it said so), and the number of the property saved, nothing when the editor
// was left without a save (a new editor's number then stays unused) or refused.
struct PropertyEditorClosed {
    bool opened = false;
    std::optional<qint64> saved;
};
PropertyEditorClosed runPropertyEditor(PropertyKind kind, const PropertyEditorRequest& request);

// The same for a caller that needs only the saved number.
std::optional<qint64> openPropertyEditor(PropertyKind kind, EditorMode mode, qint64 MUKNO, qint64 EMHARNO = 0);
std::optional<qint64> newProperty(PropertyKind kind, qint64 MUKNO);
std::optional<qint64> changeProperty(PropertyKind kind, qint64 MUKNO, qint64 EMHARNO);

// Shows an editor modally and returns when it is closed. The program's way is exec(); tests put
// in a runner that drives the editor without waiting, and get the program's way back with an
// empty function.
using EditorRunner = std::function<void(PropertyEditor&)>;
void setEditorRunner(EditorRunner runner);

// Shows one of the other property windows modally and returns when it is closed; the same for
// tests as the editors' runner.
using WindowRunner = std::function<void(shell::ZForm&)>;
void setWindowRunner(WindowRunner runner);

// A taxpayer's property with its kind code: what the copy, transfer and declared-property
// windows work on.
struct PropertySubject {
    qint64 MUKNO = 0;
    QString EMTUR;
    qint64 EMHARNO = 0;
};

// TFRMEKOPYA (the copies keep the source's land share) or TFRMEKOPYA1 (each copy carries it):
// copies of the property EMHARNO of MUKNO; false when the window is not there.
enum class CopyWindow { KeepsLandShare, CarriesLandShare };
bool openPropertyCopy(CopyWindow window, const PropertySubject& source);

// TFRMZERPAT (the one property) or TFRMZERPAT1 (the taxpayer's marked properties; EMHARNO, where
// the caller has one, goes only into the audit record): to another taxpayer; false when the
// window is not there.
bool openPropertyTransfer(bool several, const PropertySubject& subject);

// TFRMEMDEGLST: the taxpayer's declaration rows whose property now belongs to another.
bool showChangedOwners(qint64 MUKNO);

// TFRMZERPALST: the property screen of the taxpayer (MUKNO; TEKSICNO when the number is no
// taxpayer's); also the opener of the taxpayer lists' door.
bool showTaxpayerPropertyScreen(qint64 MUKNO, qint64 TEKSICNO);

// TFRMZRPLIST: every property of the taxpayer.
bool showTaxpayerProperties(qint64 MUKNO);

// TFRMHISSE: the co-owners of the title-deed entry; false when the window is not there.
bool showCoOwners(const DeedEntry& entry);

// TFRMPAFARA: the search over every property by title-deed entry and address, and the property
// chosen there.
struct PropertySearchClosed {
    bool opened = false;
    std::optional<PropertyOfTaxpayer> chosen;
};
PropertySearchClosed searchPropertyByPlace();

// The delete a screen offers on one property, with the rights check and the questions:
// the delete letter of 103 ("DİKKAT! Zerpa Silme Yetkiniz Yoktur."), "DİKKAT! Bu Zerpa Bilgileri
// Silinecektir.Onaylıyormusunuz", and, when the property has a declaration of the working year,
// "DİKKAT! Bu Zerpa İçin Beyanname Yapılmıştır. Silme İşlemini Onaylıyormusunuz"; then the row
// is deleted with the caller's audit record in one unit. The property's declarations and ledger
// lines stay. True when the row was deleted; a property deleted meanwhile says so.
struct PropertyDeleteRequest {
    qint64 MUKNO = 0;
    PropertyKind kind = PropertyKind::Building;
    qint64 EMHARNO = 0;
    QString auditDescription;   // cut to 150 characters when written
    QString auditSection;       // "BEYAN LST" on the work screens and the land-registry screen
};
bool deletePropertyAsked(db::Connection& connection, const shell::GlobalSettings& settings,
                         const PropertyDeleteRequest& request, const QDateTime& at);

// The tax valuation of one property for a year, shown in the kind's valuation window (the
// declarations' TFRMBINAHES, TFRMARSAHES, TFRMARAZIHES, built after this library), which values it
// with its messages as it appears. The declarations install the door when they register their
// screens; nothing is read back (the result says only that the window was shown).
struct PropertyValuationRequest {
    PropertyKind kind = PropertyKind::Building;
    qint64 MUKNO = 0;
    qint64 EMHARNO = 0;
    int year = 0;
    bool generalDeclarationYear = false;
};
shell::Door<PropertyValuationRequest, bool>& propertyValuationDoor();

// The declaration forms of one kind for a taxpayer (the declaration screens' TFRMBEYBINA,
// TFRMBEYARSA, TFRMBEYARAZI, built after this library), installed when they register their
// screens; nothing is read back.
struct DeclarationFormsRequest {
    PropertyKind kind = PropertyKind::Building;
    qint64 MUKNO = 0;
};
shell::Door<DeclarationFormsRequest, bool>& declarationFormsDoor();

} // namespace property
