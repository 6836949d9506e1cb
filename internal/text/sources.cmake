list(APPEND KORVALO_CORE_SOURCES
  internal/text/utf8.cpp
  internal/text/clock.cpp
  internal/text/trim.cpp
  internal/text/quote.cpp
)
list(APPEND KORVALO_TEST_SOURCES
)
