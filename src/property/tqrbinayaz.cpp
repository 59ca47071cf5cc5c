/*
 * Forces the kind to Building on a copy, then renders the shared extract.
 */
#include "property/tqrbinayaz.h"

namespace property {

report::PageModel TQRBINAYAZ::render(const ExtractData& data)
{
    ExtractData d = data;
    d.kind = PropertyKind::Building;
    return renderExtract(d);
}

} // namespace property
