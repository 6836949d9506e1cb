#include "internal/lead/import_progress.hpp"

#include <string>
#include <vector>

#include "internal/text/csv_reader.hpp"

namespace korvalo::lead {

int64_t CountRecordsAfterHeader(std::string_view data) {
  text::CsvReader reader(data);
  std::vector<std::string> rec;
  int64_t n = 0;
  for (;;) {
    auto got = reader.Read(&rec);
    if (got && !*got) break;
    ++n;  // a refused record is counted too, as the import numbers it
  }
  return n > 0 ? n - 1 : 0;
}

}  // namespace korvalo::lead
