#pragma once

#include "registry/identity_query.h"
#include "registry/pick.h"
#include "shell/registration_types.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <optional>

namespace registry {

// Registers the windows of the identity-register query by name: the result window TFRMNONAY.
void registerIdentityScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// The identity query of the person editor: checks the national number, the service user, the
// birth date and the program's folder; runs the query program with the service account of the
// settings row (NUSR, NPAS) from the folder NVIYOL while a wait window with "İptal" is shown over
// `parent`; shows every failure as its message; shows the answer in TFRMNONAY. Returns the answer
// when the clerk took it with "F5-Aktar", nothing otherwise. `problem` receives why the query was
// refused before it started (the caller puts the focus on the national number for its two).
std::optional<IdentityResult> KPS(QWidget* parent, const shell::GlobalSettings& settings, const QString& nationalNo,
                                  const QDate& birthDate, IdentityRequestProblem* problem = nullptr);

// How KPS shows TFRMNONAY: exec() unless a runner is set (tests drive the window through it;
// an empty function restores exec()).
void setIdentityResultRunner(DialogRunner runner);
// The time the program is given before it is stopped; returns the previous time.
std::chrono::milliseconds setIdentityQueryTimeout(std::chrono::milliseconds timeout);

// The wait window's texts.
inline const QString kIdentityWaitText = QStringLiteral("NVI Sorgusu Yapılıyor, Lütfen Bekleyiniz...");
inline const QString kIdentityWaitCancel = QStringLiteral("İptal");

} // namespace registry
