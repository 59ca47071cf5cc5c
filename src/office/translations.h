#pragma once

class QCoreApplication;

namespace shell {

// Qt's own texts (the buttons of message boxes, the file and print dialogs) in Turkish, from the
// translations of the Qt installation. Returns false when they are not installed; the program
// then goes on with Qt's English texts.
bool installTurkishTranslations(QCoreApplication& app);

} // namespace shell
