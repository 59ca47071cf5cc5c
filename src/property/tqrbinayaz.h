#pragma once

#include "property/property_extract.h"

namespace property {

// "ZERPA (BİNA) BİLGİLERİ KAYIT SURETİ": the record extract of buildings, one page
// (the common design of property_extract.h).
class TQRBINAYAZ {
public:
    static report::PageModel render(const ExtractData& data);
};

} // namespace property
