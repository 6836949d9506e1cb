// Runs on the build machine against Debian's ICU and prints, as C++ tables,
// the Unicode data the Windows build reads through icu_subset.cpp: every run
// of code points with one general category, and the White_Space runs.
#include <unicode/uchar.h>

#include <cstdio>

int main() {
  std::printf("// Generated from ICU %s (Unicode %s) by icu_tables_gen.cpp.\n", U_ICU_VERSION,
              U_UNICODE_VERSION);
  std::printf("constexpr CategoryRun kCategoryRuns[] = {\n");
  UChar32 start = 0;
  int8_t type = u_charType(0);
  for (UChar32 c = 1; c <= 0x110000; ++c) {
    int8_t t = c <= 0x10FFFF ? u_charType(c) : -1;
    if (t == type) continue;
    std::printf("    {0x%X, %d},\n", start, type);
    start = c;
    type = t;
  }
  std::printf("};\nconstexpr SpaceRun kWhiteSpaceRuns[] = {\n");
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) continue;
    UChar32 last = c;
    while (last < 0x10FFFF && u_hasBinaryProperty(last + 1, UCHAR_WHITE_SPACE)) ++last;
    std::printf("    {0x%X, 0x%X},\n", c, last);
    c = last;
  }
  std::printf("};\n");
  return 0;
}
