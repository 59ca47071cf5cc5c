#pragma once

#include <QtGlobal>

#include <optional>

namespace db { class Connection; }

namespace declarations {

// How the declaration work screens open the declaration run (" BEYAN HESAP BİLGİLERİ") for the
// taxpayer they show.

// The opening's warning: true, after "DİKKAT! Önceki Yıl beyanı Yapılmamıştır." was shown, when
// the taxpayer's latest declared year lies before the working year minus one; the run's label
// "D İ K K A T! ÖNCEKİ YIL BEYANI YAPILMAMIŞ" shows then.
bool warnPreviousYearUndeclared(db::Connection& connection, qint64 taxpayerNo, int workingYear);

// Shows the registered run for the taxpayer modally, the warning first as above. Nothing when the
// run is not registered (no warning either), else whether it saved (false after F6). Nothing else
// is read back; the caller queries its own lists again.
std::optional<bool> openDeclarationRun(db::Connection& connection, qint64 taxpayerNo, int workingYear);

} // namespace declarations
