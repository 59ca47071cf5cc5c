/*
 * Forces the kind to Land on a copy, then renders the shared extract.
 */
#include "property/tqraraziyaz.h"

namespace property {

report::PageModel TQRARAZIYAZ::render(const ExtractData& data)
{
    ExtractData d = data;
    d.kind = PropertyKind::Land;
    return renderExtract(d);
}

} // namespace property
