/*
 * Replaces each ASCII letter outside a bracket expression with a two-letter class, lower form
 * first. Every other byte, including non-ASCII ones, is copied unchanged.
 */
#include "internal/shell/file_pattern.hpp"

namespace korvalo::shell {

std::string CaseInsensitiveGlob(std::string_view pattern) {
  std::string out;
  bool in_brackets = false;
  for (char c : pattern) {
    bool upper = c >= 'A' && c <= 'Z';
    bool lower = c >= 'a' && c <= 'z';
    // Inside brackets everything is copied as is, so "t[xX]t" keeps its class; a ']' ends it.
    if (in_brackets || !(upper || lower)) {
      if (c == '[') in_brackets = true;
      if (c == ']') in_brackets = false;
      out.push_back(c);
      continue;
    }
    // For 'c', lo is 'c' and up is 'C', giving "[cC]".
    char lo = upper ? static_cast<char>(c - 'A' + 'a') : c;
    char up = lower ? static_cast<char>(c - 'a' + 'A') : c;
    out.push_back('[');
    out.push_back(lo);
    out.push_back(up);
    out.push_back(']');
  }
  return out;
}

}  // namespace korvalo::shell
