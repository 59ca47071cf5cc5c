#pragma once

// The program's sources read as text by the walks over them (which files are window-side, what
// a file holds once its comments are gone).

#include <QList>
#include <QString>

#include <utility>

namespace testing_support {

// The program's source folder (src/).
QString srcRoot();

// Every .cpp and .h of the program: its path under src/ and its text, in the order of the paths.
QList<std::pair<QString, QString>> programSources();

// Window-side by name: windows, layouts, screens and their registrations, the commands a window
// runs, the models and grids they show; `relativePath` is under src/.
bool windowSideByName(const QString& relativePath);

// The source with its comments blanked out (line breaks kept); with `blankStrings` the contents
// of string and character literals too.
QString withoutComments(const QString& src, bool blankStrings);

} // namespace testing_support
