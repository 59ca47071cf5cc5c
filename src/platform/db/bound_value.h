#pragma once

#include <QVariant>

namespace db {

// A value as it is bound: a text loses its leading byte-order marks (U+FEFF). The driver reads
// a text back as UTF-8 and takes a mark at its start for the mark of that encoding, dropping it,
// so a text stored with one would read back as another text than the one stored: a name of a
// lone mark would be shown and paged as '' while the engine sorts it apart from ''. Every text
// that goes in (Query and FastQuery alike) passes here, so what is stored is what is read.
QVariant boundValue(const QVariant& value);

} // namespace db
