#pragma once

// What a subsystem's screen registration takes (the program's settings, the data module and the
// local settings store) and what the openers beside it name. The registration headers declare
// their functions against these.

class QSettings;
class QWidget;

namespace shell {
class GlobalSettings;
class TDM;
class ZForm;
} // namespace shell
