// The two ICU calls the text layer makes (u_charType, u_hasBinaryProperty
// for White_Space), for the Windows build, over tables that Debian's ICU
// printed at build time: the same Unicode data as the Linux build, in a
// program that needs no ICU on the machine it runs on.
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

struct CategoryRun {
  uint32_t first;
  int8_t type;
};
struct SpaceRun {
  uint32_t first;
  uint32_t last;
};

#include "icu_tables.inc"

}  // namespace

U_CAPI int8_t U_EXPORT2 u_charType(UChar32 c) {
  if (c < 0 || c > 0x10FFFF) return U_UNASSIGNED;
  auto after = std::upper_bound(std::begin(kCategoryRuns), std::end(kCategoryRuns),
                                static_cast<uint32_t>(c),
                                [](uint32_t v, const CategoryRun& r) { return v < r.first; });
  return std::prev(after)->type;
}

// Only White_Space is tabled; any other property reads as false, which is
// also ICU's answer for a property it does not know.
U_CAPI UBool U_EXPORT2 u_hasBinaryProperty(UChar32 c, UProperty which) {
  if (which != UCHAR_WHITE_SPACE || c < 0) return false;
  const uint32_t u = static_cast<uint32_t>(c);
  return std::any_of(std::begin(kWhiteSpaceRuns), std::end(kWhiteSpaceRuns),
                     [u](const SpaceRun& r) { return r.first <= u && u <= r.last; });
}
