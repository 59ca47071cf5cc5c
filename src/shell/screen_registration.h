#pragma once

// What a library's screen registration (register<...>Screens(globals, dm, store)) and the
// openers beside it name, declared once for every folder's registration header.
class QSettings;
class QWidget;

namespace shell {
class GlobalSettings;
class TDM;
class ZForm;
} // namespace shell
