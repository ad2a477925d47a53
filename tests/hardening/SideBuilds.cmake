# The sanitizer build lives in a build directory of its own (./test builds it
# beside this one, with clang): its unit tests run under AddressSanitizer and
# UndefinedBehaviorSanitizer, and with DRAWFIX_FUZZ it also holds the fuzzers.
# Its tests and a bounded run of each fuzzer join this build's CTest run, so one
# summary and one exit code cover everything.
set(DRAWFIX_SANITIZER_BUILD "" CACHE PATH "A build with DRAWFIX_SANITIZE=ON whose tests and fuzzers run with this build's tests")
set(DRAWFIX_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzzer runs in a test run")

if(DRAWFIX_SANITIZER_BUILD)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/SideTests.cmake.in ${CMAKE_BINARY_DIR}/side_tests.cmake @ONLY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/side_tests.cmake)
endif()

if(DRAWFIX_FUZZ)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/fuzz ${CMAKE_BINARY_DIR}/tests/fuzz)
endif()
