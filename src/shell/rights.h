#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

class QWidget;
namespace db { class Connection; }

namespace shell {

class GlobalSettings;

// The four letters of a right code: G view (enter the screen), K add and save, D change,
// S delete. "E" yes, "H" no, empty when the user holds no row for the code.
enum class Right { View, Add, Change, Delete };

struct RightLetterSet {
    QString G;
    QString K;
    QString D;
    QString S;

    const QString& letter(Right right) const;
    bool operator==(const RightLetterSet&) const = default;
};

// One held rights row of the logged-in user: the code as text (the way HAKBUL compares it) and
// its four letters.
struct HeldRight {
    QString KOD;
    QString G;
    QString K;
    QString D;
    QString S;
};

// The rights of the logged-in user, read once at login and asked by every screen.
class HeldRights {
public:
    // Replaces everything held by the user's rows of codes 100 to 200, in code order. Rows of
    // an earlier login never survive, also when the new user has fewer rows.
    void RIGHTSAKTAR(db::Connection& connection, int userNo);

    // The letters of the code. The code text must equal a held code exactly: " 101" and "0101"
    // are not "101". An absent code gives four empty letters; this never fails.
    void HAKBUL(const QString& KOD, QString& G, QString& K, QString& D, QString& S) const;
    void HAKBUL(const QString& KOD, RightLetterSet& letters) const;
    RightLetterSet HAKBUL(const QString& KOD) const;

    void clear() { rows_.clear(); }
    const QList<HeldRight>& rows() const { return rows_; }

private:
    QList<HeldRight> rows_;
};

// The one question a screen asks before a command: may the user do this? With logins off
// (UDUR not "1") everything is allowed; with logins on only the letter "E" allows, so a missing
// rights row, an empty or an unexpected letter refuses.
bool isAllowed(const GlobalSettings& settings, const QString& code, Right right);
bool isAllowed(const QString& code, Right right);   // the program's global settings

// The HAKVER rule for a screen's controls: with logins off nothing changes (the controls keep
// their design state); with logins on each control is enabled exactly when isAllowed says so.
// Pairs are applied in order, so a control named twice takes the later test.
void applyRights(const GlobalSettings& settings, const QString& code,
                 std::initializer_list<std::pair<QWidget*, Right>> controls);
void applyRights(const QString& code, std::initializer_list<std::pair<QWidget*, Right>> controls);

// The right codes of the program (every code right_codes.h names, and only those) with the names
// the users screen shows and the letters a user starts with: the administrator holds every code
// in full; every other user may view and change but not add or delete, and gets nothing at all
// of the users administration (148), which only the administrator hands out. The database
// creation, a new user and the database check's rights completion all take their rows from here.
struct RightCodeInfo {
    int code;
    QString name;
    RightLetterSet administrator;
    RightLetterSet others;
};
const QList<RightCodeInfo>& rightCodes();
// The name of a code, empty for a code the program does not name.
QString rightCodeName(int code);
// The letters a user starts with for a code: the table's letters for the built-in administrator
// (user 1) or for any other user. A code the program does not check (one of the sibling programs')
// gives the administrator everything and the others view and change, as the table's usual row.
RightLetterSet startingLetters(int code, bool administrator);

} // namespace shell
