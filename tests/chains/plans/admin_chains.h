#pragma once

// The office's administration at two desks of the loopback server, each an administrator's
// "KULLANICI VE YETKİ TANIMLARI": users added, changed and deleted, rights rows edited, own
// passwords changed, users logging in (the built-in administrator's first password, a password of
// the earlier program's scrambled form replaced by its hash), the database check's rights
// completion, the audit record archived while the other desk writes to it; a sibling program
// adding a user of the earlier layout with fewer rights rows, and leaving rights rows at the next
// free number. Desk A acts on its users screen as it last read it (another administrator may have
// deleted the user it shows and given his number to a new one meanwhile); desk B on what it reads
// at once. Two administrators add users at the same moment, and the rights completion runs while
// the other desk deletes a user, in both orders. The login names are drawn in Turkish case
// variants (i/İ, ı/I) and at the column's width.
//
// The plan keeps its own account of the users the administrators made and of the letters they
// gave. After every step: every user it kept is there under his own login name and number, no
// other; each holds exactly the rights rows and letters he was given (no user gains a right nobody
// gave him); every rights row has its user; every audit entry is in the log or the archive once.
// A refused step changes no row of the users and their rights, and says why in Turkish.

#include "support/chain_runner.h"
#include "support/two_desks.h"

#include "office/users.h"

#include <QMap>
#include <QSet>
#include <QString>

namespace chain_plans {

// A user as the administrators made him: his number, his password, his status and the letters of
// each rights row they gave him (every code, those outside 100..200 too).
struct KeptUser {
    int HNO = 0;
    QString password;     // empty: none set yet (the built-in administrator's first login)
    bool passive = false;
    QMap<int, shell::RightsRow> rights;
};

struct AdminWorld {
    testing_support::TwoDesks desks;
    bool open = false;
    // The users by login name, as the administrators made, changed and deleted them.
    QMap<QString, KeptUser> kept;
    // Desk A's users screen: the list as it read it last.
    QList<shell::UserRow> shownAtA;
    // Rights rows a sibling program left at numbers no user held (HNO, KOD), until a user takes
    // the number.
    QSet<QPair<int, int>> leftovers;
    // The audit entries written, in the log and the archive together.
    int auditEntries = 0;
    int nextPassword = 1;
};

testing_support::chains::Plan<AdminWorld> adminChainsPlan();

} // namespace chain_plans
