#pragma once

#include <QString>

// Case mapping and ordering of Turkish text that do not depend on the machine's locale.
//
// QString::toUpper() follows the default Unicode rules, which turn "i" into "I" and lose the
// distinction between i/İ and ı/I that Turkish names depend on; QString::localeAwareCompare()
// follows whatever locale the office computer happens to have. Names and addresses are stored
// upper-cased and listed in alphabetical order, so both must be the same on every machine.
//
// Mapping is character by character, so the result always has the length of the input and
// fits the column the input came from.

// i→İ, ı→I, every other character to its upper-case form (ç→Ç, ğ→Ğ, ö→Ö, ş→Ş, ü→Ü, ...).
QString turkishUpper(const QString& text);
// I→ı, İ→i, every other character to its lower-case form.
QString turkishLower(const QString& text);

bool turkishEqualsIgnoreCase(const QString& a, const QString& b);

// Negative, zero or positive as a sorts before, equal to or after b. Both are upper-cased the
// Turkish way first, so the comparison ignores case, and letters follow the Turkish alphabet:
// A B C Ç D E F G Ğ H I İ J K L M N O Ö P R S Ş T U Ü V Y Z, with Q, W and X where the other
// alphabets put them. Blanks and punctuation sort before digits and digits before letters;
// other characters come last by code point. Â, Î and Û sort with A, İ and U and after them
// only when the words are otherwise equal. Zero exactly when turkishEqualsIgnoreCase is true.
int turkishCompare(const QString& a, const QString& b);
