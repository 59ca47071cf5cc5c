/*
 * Forces the kind to Plot on a copy, then renders the shared extract.
 */
#include "property/tqrarsayaz.h"

namespace property {

report::PageModel TQRARSAYAZ::render(const ExtractData& data)
{
    ExtractData d = data;
    d.kind = PropertyKind::Plot;
    return renderExtract(d);
}

} // namespace property
