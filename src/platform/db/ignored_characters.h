#pragma once

namespace db {

// Whether the names' collations (ZERPA_TR and the order collation of the keyset) hold a code
// point equal to nothing wherever it stands: "AL\u034Fİ" equals "ALİ", and a name of such code
// points alone equals ''. The blank is not one: it is ignored only at a name's end. The keyset's
// rank of such names and the one rule of an empty name (db::emptyName, which counts them among
// the characters that show nothing) both ask it.
bool collationIgnores(char32_t codePoint);

} // namespace db
