#pragma once

// What a subsystem's screen registration takes: the program's settings, the data module and the
// local settings store. The registration headers declare their functions against these.

class QSettings;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell
