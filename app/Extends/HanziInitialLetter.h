#pragma once

// The first letter of the Mandarin reading of a Chinese character, for alphabetical indexes (the
// country and province index of the search pickers groups names by it).

namespace zelmora {

// For U+4E00 to U+9FA5, the lower-case letter of `hanziInitialTable`; any other character comes
// back as its low 8 bits, so Latin letters and digits stay as they are.
char hanziInitialLetter(char16_t character);

} // namespace zelmora
