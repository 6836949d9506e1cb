list(APPEND KORVALO_TEXT_SOURCES
  internal/text/utf8.cpp
  internal/text/trim.cpp
  internal/text/quote.cpp
  internal/text/csv_reader.cpp
  internal/text/csv_writer.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/text/csv_reader_test.cpp
  internal/text/csv_writer_test.cpp
  internal/text/quote_test.cpp
  internal/text/trim_test.cpp
  internal/text/utf8_test.cpp
)
