#pragma once

#include "common/codes.h"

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

// How the other subsystems work with a property: open its editor and read what was saved, and
// delete it. The editors are the registered windows TFRMBINABIL, TFRMARSABIL and TFRMARAZIBIL,
// opened through their Tag (1 new, 2 change) and the vars "InputTaxpayerNo" and
// "InputPropertyNo"; afterwards Tag 1 = saved, with "InputPropertyNo" the property's number, and
// Tag 0 = left with "F6-Vazgeç".

// The editor window of a kind.
QString propertyEditorName(PropertyKind kind);

enum class EditorMode { New = 1, Change = 2 };

// Opens the kind's editor for the taxpayer (a new property, or the change of EMHARNO) and waits
// for it; the number of the saved property, nothing when the editor was left without a save (a
// new editor's number then stays unused) or the user may not open it.
std::optional<qint64> openPropertyEditor(PropertyKind kind, EditorMode mode, qint64 MUKNO, qint64 EMHARNO = 0);
std::optional<qint64> newProperty(PropertyKind kind, qint64 MUKNO);
std::optional<qint64> changeProperty(PropertyKind kind, qint64 MUKNO, qint64 EMHARNO);

// Shows an editor modally and returns when it is closed. The program's way is exec(); tests put
// in a runner that drives the editor without waiting, and get the program's way back with an
// empty function.
using EditorRunner = std::function<void(shell::ZForm&)>;
void setEditorRunner(EditorRunner runner);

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

} // namespace property
