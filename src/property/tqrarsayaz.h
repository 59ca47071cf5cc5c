#pragma once

#include "property/property_extract.h"

namespace property {

// "ZERPA (ARSA) BİLGİLERİ KAYIT SURETİ": the record extract of building plots, one page
// (the common design of property_extract.h).
class TQRARSAYAZ {
public:
    static report::PageModel render(const ExtractData& data);
};

} // namespace property
