#pragma once

#include <QtGlobal>

namespace db { class Connection; }

namespace declarations {

// How the declaration work screens open the declaration run (" BEYAN HESAP BİLGİLERİ") for the
// taxpayer they show.

// The opening's warning: true, after "DİKKAT! Önceki Yıl beyanı Yapılmamıştır." was shown, when
// the taxpayer's latest declared year lies before the working year minus one; the run's label
// "D İ K K A T! ÖNCEKİ YIL BEYANI YAPILMAMIŞ" shows then.
bool warnPreviousYearUndeclared(db::Connection& connection, qint64 taxpayerNo, int workingYear);

// Shows the run for the taxpayer modally (the warning first, as above) and returns its Tag: 1
// when it saved, 0 when it was left with F6 or could not be opened. Nothing else is read back;
// the caller queries its own lists again.
int openDeclarationRun(qint64 taxpayerNo);

} // namespace declarations
