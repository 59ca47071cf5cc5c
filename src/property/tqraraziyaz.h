#pragma once

#include "property/property_extract.h"

namespace property {

// "ZERPA (ARAZİ) BİLGİLERİ KAYIT SURETİ": the record extract of field land, one page
// (the common design of property_extract.h).
class TQRARAZIYAZ {
public:
    static report::PageModel render(const ExtractData& data);
};

} // namespace property
