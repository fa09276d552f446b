# Run by CTest (not by CMake): registers one CTest case per GoogleTest suite of a test program.
# The program lists its tests the first time CTest runs after it was built; the cases are kept in
# DAQ_SUITE_LIST until the program changes. Set by the include file daq_add_test writes:
#   DAQ_TEST_PROGRAM   the test program
#   DAQ_TEST_NAME      its target name, the prefix of each case's name ("program:Suite")
#   DAQ_TEST_DIR       the folder the cases run in
#   DAQ_SUITE_LIST     the file of the program's cases
#   DAQ_TEST_INCLUDE   the include file that set these (a change to it lists the cases again)
# A case runs all the tests of its suite in one process (a test starts from the state the tests
# before it left, which every test must allow); its time-out grows with the number of its tests,
# and is twice that under the sanitizers (DAQ_SANITIZED_TESTS), whose programs run several times
# slower: a loaded machine must not bring a suite that is still going to the limit, which only a
# test that hangs should reach.
# Passwords are hashed at the least cost in every case and in the programs it starts (see
# Minimal_Hash_Cost_Variable in settings/users/Credentials.h).
# Under the address sanitizer (DAQ_SANITIZED_TESTS) each process keeps the last 64 MiB it freed
# poisoned rather than the default 256 MiB: a page's life, the longest a dangling pointer of this
# code outlives what it points to, stays covered, while the frame and picture buffers the screen
# tests free by the hundred no longer push every new allocation onto fresh pages (a quarter of a
# look test's CPU time). Options a person sets in ASAN_OPTIONS come after it and win.

if(NOT EXISTS "${DAQ_TEST_PROGRAM}")
  # Not built: one case that fails, naming the program, as CTest does for a missing command.
  add_test("${DAQ_TEST_NAME}:NOT_BUILT" "${DAQ_TEST_PROGRAM}")
  return()
endif()

if(NOT EXISTS "${DAQ_SUITE_LIST}" OR "${DAQ_TEST_PROGRAM}" IS_NEWER_THAN "${DAQ_SUITE_LIST}"
   OR "${DAQ_TEST_INCLUDE}" IS_NEWER_THAN "${DAQ_SUITE_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${DAQ_SUITE_LIST}")
  execute_process(COMMAND "${DAQ_TEST_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${DAQ_TEST_DIR}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE listing
                  ERROR_VARIABLE errors
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${DAQ_TEST_PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
  endif()

  # The listing: a suite's line "Suite." (a typed suite adds "  # TypeParam = ..."), then one
  # line per test, indented by two blanks.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set("count_${suite}" 0)
    elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
      math(EXPR "count_${suite}" "${count_${suite}} + 1")
    endif()
  endforeach()

  set(environment "ENVIRONMENT DAQ_MINIMAL_PASSWORD_HASH=1")
  if(DAQ_SANITIZED_TESTS)
    string(APPEND environment
      " ENVIRONMENT_MODIFICATION [==[ASAN_OPTIONS=string_prepend:quarantine_size_mb=64:]==]")
  endif()
  set(cases "")
  foreach(suite IN LISTS suites)
    math(EXPR timeout "300 + 30 * ${count_${suite}}")
    if(DAQ_SANITIZED_TESTS)
      math(EXPR timeout "2 * ${timeout}")
    endif()
    string(APPEND cases
      "add_test([==[${DAQ_TEST_NAME}:${suite}]==] [==[${DAQ_TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${DAQ_TEST_NAME}:${suite}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${DAQ_TEST_DIR}]==] TIMEOUT ${timeout}"
      " ${environment})\n")
  endforeach()
  if(cases STREQUAL "")
    message(FATAL_ERROR "${DAQ_TEST_PROGRAM} lists no test")
  endif()
  file(WRITE "${DAQ_SUITE_LIST}" "${cases}")
endif()
include("${DAQ_SUITE_LIST}")
