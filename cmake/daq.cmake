# Project-wide compiler settings and the helpers every folder uses.

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                    -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(DAQ_WERROR)
  add_compile_options(-Werror)
endif()
# The optimised build keeps line tables only: enough for backtraces and profiles, and a quarter
# less compile time than full debug information (use the Debug build to inspect variables).
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
if(DAQ_SANITIZE)
  # Line tables are all a sanitizer report needs; full debug information would cost a third of
  # this build's compile time. The code is optimised a little even in a Debug build (the tests'
  # own sources stay at -O0, see daq_test_compile_options): unoptimised instrumented code took
  # two fifths more CPU time over the whole test run than at -O1, which costs a quarter more
  # compile time.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
                      $<$<CONFIG:Debug,RelWithDebInfo>:-g1> $<$<CONFIG:Debug>:-O1>)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers keep a record with addresses for every global of the code (GCC's for every
  # check too), up to a few hundred thousand in a test program: a position-independent program
  # relocates them all at each start, which each of the two thousand test processes (and every
  # program they start) pays. The programs are linked at a fixed address instead; the
  # settings library stays position-independent, as a library must.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

if(DAQ_TSAN)
  # The thread sanitizer build (clang only, see scripts/tsan): every object is instrumented, so
  # that a race between the threads of one process (UI, tick, event, engine threads) is reported
  # whichever library its two sides live in. It cannot be combined with the address sanitizer.
  # -O1 keeps an instrumented test near the speed its timers assume; line tables are all a
  # report needs.
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DAQ_TSAN needs clang++ (CMAKE_CXX_COMPILER=clang++)")
  endif()
  if(DAQ_SANITIZE OR DAQ_FUZZ)
    message(FATAL_ERROR "DAQ_TSAN cannot be combined with DAQ_SANITIZE or DAQ_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g1)
  add_compile_definitions(DAQ_TSAN=1)
  add_link_options(-fsanitize=thread)
endif()

# Most of a program's link time goes into its debug information; lld links the same several
# times faster than the default linker. Used when the compiler can drive it.
option(DAQ_LLD "Link with lld when it is installed" ON)
if(DAQ_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld DAQ_HAVE_LLD)
  if(DAQ_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Every library, program and test compiles its sources in batches of up to 16, each batch one
# compiler run (a unity build): the headers and the templates that a whole batch uses are parsed
# and instantiated once instead of once per source, which halves the test programs' compile time
# and takes two thirds off the optimised libraries' (16 a batch rather than 8 takes another tenth
# off the whole build; a larger batch gains nothing more and leaves fewer batches to share the
# cores). The sources of a batch share one scope, so a name that a source keeps to itself (in an
# unnamed namespace, or static) must not be defined again in another source of the same target,
# nor declared inside a function there (-Wshadow), and a `using namespace` reaches the sources
# after it: give a helper a name of the file's own, or put a helper that several sources need
# into a header they share once (the home page's parts share ui/home/MainPage_Page_Steps.h), or
# as a last resort keep the source out of the batches with set_source_files_properties(<file>
# PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON) in its folder. DAQ_UNITY_BATCH=0 puts all of a
# target's sources in one batch, which shows every such clash at once.
option(DAQ_UNITY "Compile each target's sources in batches (unity build)" ON)
set(DAQ_UNITY_BATCH 16 CACHE STRING "Sources per batch of the unity build (0: all of a target's)")
if(DAQ_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DAQ_UNITY_BATCH})
endif()

# Fuzzing build (clang only, see scripts/fuzz): every object is instrumented for libFuzzer and
# the sanitizers, only the fuzz targets (the `fuzzers` target) are meant to be built, and the
# targets of daq_add_test are left out of the default build and registered with no CTest case.
option(DAQ_FUZZ "Build the libFuzzer targets only (needs clang)" OFF)
if(DAQ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DAQ_FUZZ needs clang++ (CMAKE_CXX_COMPILER=clang++)")
  endif()
  # Line tables are all a finding's report needs (as in the sanitizer build).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  add_link_options(-fsanitize=address,undefined)
endif()

# Clang's sanitizer build builds the fuzz targets too, for CI's short fuzz runs, so that CI need
# not compile the code a third time. There the libraries a target fuzzes (FUZZES of
# daq_add_fuzzer) carry libFuzzer's coverage instrumentation, which steers it, and are compiled
# at -O1, which gives it several times the inputs a second; the rest of the build stays
# unoptimised and uninstrumented, as its tests run it. The fuzzing build above instruments and
# optimises all the code the targets link, for long runs.
option(DAQ_SANITIZE_FUZZ "The sanitizer build (clang) also builds the fuzz targets" ON)
set(DAQ_FUZZ_TARGETS ${DAQ_FUZZ})
if(DAQ_SANITIZE AND DAQ_SANITIZE_FUZZ AND NOT DAQ_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(DAQ_FUZZ_TARGETS ON)
endif()
if(DAQ_FUZZ_TARGETS)
  add_custom_target(fuzzers)
  # One line per fuzz target: "<name> <seed corpus folder>", read by scripts/fuzz.
  set(DAQ_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzzers.txt)
  file(WRITE ${DAQ_FUZZ_LIST} "")
endif()

# Adds every subfolder of the current folder that has a CMakeLists.txt, in name order.
function(daq_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The tests' own code is compiled without optimisation and with line tables only, in every build:
# a failing test is read from its messages and a backtrace, and the code under test keeps the
# build's own optimisation and debug information. That is a third of the compile time of -O2 -g,
# and it keeps the compiler's flow warnings, which differ from one optimisation level to the next
# and are false in the standard library as often as not, out of test code. Every test source also
# parses the test framework and much of the standard library; they are parsed once, into a header
# that all tests share. The holder is a program like the tests, so that the header is made with
# the very flags the tests compile with (GCC refuses a header made for a library in a program).
# Every test is compiled as threaded code (-pthread and _REENTRANT, which pkg-config gives the
# users of the screen's libraries; clang refuses a header made without -pthread in a source
# compiled with it), so those tests can use the header too; a test whose flags differ otherwise
# compiles without it, with a warning.
option(DAQ_PCH "Precompile the test framework's and the standard library's headers" ON)
function(daq_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0 $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  if(DAQ_PCH AND NOT DAQ_FUZZ)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    target_compile_options(${target} PRIVATE -pthread)
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
  endif()
endfunction()

function(daq_test_pch_holder)
  if(TARGET daq_test_pch)
    return()
  endif()
  set(main ${CMAKE_BINARY_DIR}/daq_test_pch_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(daq_test_pch ${main})
  daq_test_compile_options(daq_test_pch)
  target_link_libraries(daq_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(daq_test_pch PRIVATE
    <gtest/gtest.h>
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <filesystem> <fstream> <functional>
    <map> <memory> <optional> <sstream> <string> <string_view> <thread> <vector>)
endfunction()

# The libraries' code parses much of the standard library in every source; in the unoptimised
# build (the sanitizer build) that parsing is close to half of a source's compile time, so there
# it is done once, into a header shared by every library whose compile flags are the common ones.
# A library that takes further options or definitions from what it links (pkg-config's
# -D_REENTRANT changes what the C library's headers declare) would find the header invalid and
# compiles without it. Optimised builds parse the headers in each source: through a precompiled
# header GCC 12 loses the system-header mark and reports false warnings from the standard library
# at -O2. The release build also keeps each source's own includes honest.
function(daq_library_pch_holder)
  set(main ${CMAKE_BINARY_DIR}/daq_library_pch.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "// Holds the libraries' precompiled header.\n")
  endif()
  add_library(daq_library_pch STATIC ${main})
  target_precompile_headers(daq_library_pch PRIVATE
    <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <deque>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <span> <sstream>
    <string> <string_view> <thread> <unordered_map> <variant> <vector>)
endfunction()

# Clears `out` when what `target` links brings compile options or definitions of its own (only
# usage requirements count: a library's private links do not reach the code that uses it).
# pkg-config's targets carry its compile flags, and one made in a folder is not visible from the
# top, so linking such a one counts as bringing flags. (The imported targets of CMake's own find modules
# add include folders only, which leave a precompiled header valid.)
function(daq_flags_are_common target property out)
  get_target_property(links ${target} ${property})
  foreach(link IN LISTS links)
    if(link MATCHES "^\\$<LINK_ONLY:" OR link MATCHES "^::@")
      continue()
    endif()
    if(link MATCHES "^PkgConfig::" AND NOT TARGET ${link})
      set(${out} OFF PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${link})
      get_target_property(options ${link} INTERFACE_COMPILE_OPTIONS)
      get_target_property(definitions ${link} INTERFACE_COMPILE_DEFINITIONS)
      if(options OR definitions)
        set(${out} OFF PARENT_SCOPE)
        return()
      endif()
      set(common ON)
      daq_flags_are_common(${link} INTERFACE_LINK_LIBRARIES common)
      if(NOT common)
        set(${out} OFF PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

function(daq_library_pch)
  if(NOT DAQ_PCH OR DAQ_FUZZ OR NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  daq_library_pch_holder()
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$" OR target STREQUAL "daq_library_pch")
        continue()
      endif()
      get_target_property(own_pch ${target} PRECOMPILE_HEADERS)
      get_target_property(own_reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      if(own_pch OR own_reuse)
        continue()
      endif()
      set(common ON)
      daq_flags_are_common(${target} LINK_LIBRARIES common)
      get_target_property(definitions ${target} COMPILE_DEFINITIONS)
      get_target_property(options ${target} COMPILE_OPTIONS)
      get_directory_property(folder_options DIRECTORY ${folder} COMPILE_OPTIONS)
      if(definitions OR NOT "${options}" STREQUAL "${folder_options}")
        set(common OFF)
      endif()
      if(common)
        target_precompile_headers(${target} REUSE_FROM daq_library_pch)
        # Should the flags still differ, the library compiles without the header, with a warning.
        target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
      endif()
    endforeach()
  endwhile()
endfunction()

# daq_add_test(PROGRAM SOURCES src... [LIBS lib...] [HELPERS target...])
# Adds tests to the GoogleTest program PROGRAM, under CTest with one case per test suite
# ("program:Suite"), so that `ctest -j` runs the suites in parallel while a suite's tests share
# one process: a process start costs more than most tests in the sanitizer build. Each test makes
# its own temporary device root (see platform/testing), so parallel cases never share named
# objects or files, and leaves no state behind for the next test of its process. HELPERS are
# programs the test starts; they are built first and found beside the test program.
#
# The tests of a whole area share one program (platform_test, settings_test, ui_home_test, ...):
# each folder of the area calls daq_add_test with the area's program, and every call adds its
# sources, libraries and helpers to it; the program's folder (where its cases run) is the folder
# of the first call. Each batch of the unity build and each link has a fixed cost (loading the
# precompiled header alone takes GCC a second), which with a program per folder was a third of
# the tests' build. Hence, within a program: a name a test source keeps to itself must be its own
# in the whole program (DAQ_UNITY_BATCH=0 shows every clash), a suite's name belongs to one source,
# and a definition the tests need (target_compile_definitions on the program) has one value.
#
# Names: a suite is named as the project's classes are, words joined by underscores
# (Home_Settings_Round_Trip); a test is a sentence in CamelCase that says what holds
# (EveryClassIsCreatedByItsIdAndByItsMarkupName), as six of every seven tests are. The older tests
# whose names join words with underscores keep them; new tests take the sentence form.
function(daq_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;HELPERS" ${ARGN})
  if(NOT TARGET ${name})
    daq_add_test_program(${name})
  endif()
  target_sources(${name} PRIVATE ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(T_HELPERS)
    add_dependencies(${name} ${T_HELPERS})
  endif()
endfunction()

function(daq_add_test_program name)
  add_executable(${name})
  target_link_libraries(${name} PRIVATE daq_testing GTest::gtest GTest::gtest_main)
  daq_test_compile_options(${name})
  if(DAQ_PCH AND NOT DAQ_FUZZ)
    daq_test_pch_holder()
    target_precompile_headers(${name} REUSE_FROM daq_test_pch)
  endif()
  if(DAQ_FUZZ)
    # The target exists (folders add to it) but is neither built nor run in this mode.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  # The suites are listed when CTest first runs after a build (cmake/daq_test_suites.cmake).
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(DAQ_TEST_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(DAQ_TEST_NAME [==[${name}]==])
set(DAQ_TEST_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(DAQ_SUITE_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(DAQ_TEST_INCLUDE [==[${include_file}]==])
set(DAQ_SANITIZED_TESTS ${DAQ_SANITIZE})
include([==[${PROJECT_SOURCE_DIR}/cmake/daq_test_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# daq_add_benchmark(NAME SOURCES src... [LIBS lib...])
function(daq_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  daq_benchmark_target(${name})
endfunction()

# daq_benchmark_target(NAME): a benchmark program, run by hand: part of target `benchmarks`, and of
# the whole build unless DAQ_BENCHMARKS_IN_ALL is off (scripts/test, which runs none of them).
function(daq_benchmark_target name)
  add_dependencies(benchmarks ${name})
  if(NOT DAQ_BENCHMARKS_IN_ALL)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# daq_add_fuzzer(NAME SOURCES src... FUZZES lib... [LIBS lib...] CORPUS folder)
# A libFuzzer target (the sources define LLVMFuzzerTestOneInput) of the code of the libraries
# FUZZES, built in the fuzzing build and in clang's sanitizer build (DAQ_FUZZ_TARGETS), part of
# the `fuzzers` target there; LIBS are further libraries it links (test support). CORPUS is the
# committed seed folder, relative to the current source folder; scripts/fuzz runs every target
# from its seeds for a bounded time.
function(daq_add_fuzzer name)
  if(NOT DAQ_FUZZ_TARGETS)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;FUZZES;LIBS" ${ARGN})
  if(NOT F_CORPUS OR NOT F_FUZZES)
    message(FATAL_ERROR "daq_add_fuzzer(${name}): FUZZES and CORPUS are required")
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_FUZZES} ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT DAQ_FUZZ)
    foreach(library IN LISTS F_FUZZES)
      get_target_property(options ${library} COMPILE_OPTIONS)
      if(NOT "-fsanitize=fuzzer-no-link" IN_LIST options)
        target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link -O1)
      endif()
    endforeach()
  endif()
  add_dependencies(fuzzers ${name})
  file(APPEND ${DAQ_FUZZ_LIST} "${name} ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS}\n")
endfunction()

# Programs that load "Param_Store.dll" take the platform layer from it. Named first on their link
# line, the library leaves the platform's archive nothing to give (a linker takes an archive
# member only for a symbol still undefined), so the platform lives once in the process whatever
# order the other libraries come in. Called once, after every folder has added its targets.
function(daq_link_closure target out)
  set(seen ${${out}})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
    get_target_property(items ${target} LINK_LIBRARIES)
  else()
    get_target_property(items ${target} INTERFACE_LINK_LIBRARIES)
  endif()
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(TARGET ${item} AND NOT item IN_LIST seen)
      list(APPEND seen ${item})
      get_target_property(item_type ${item} TYPE)
      if(NOT item_type STREQUAL "SHARED_LIBRARY")
        set(${out} ${seen})
        daq_link_closure(${item} ${out})
        set(seen ${${out}})
      endif()
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Sets `out` to every program of the project that links `library`, directly or through others.
function(daq_programs_linking library out)
  set(programs "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "EXECUTABLE")
        continue()
      endif()
      set(closure "")
      daq_link_closure(${target} closure)
      if(library IN_LIST closure)
        list(APPEND programs ${target})
      endif()
    endforeach()
  endwhile()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

function(daq_platform_from_settings_library)
  if(NOT TARGET Param_Store)
    return()
  endif()
  daq_programs_linking(Param_Store programs)
  foreach(target IN LISTS programs)
    target_link_options(${target} BEFORE PRIVATE $<TARGET_FILE:Param_Store>)
  endforeach()
endfunction()

# Every header compiled on its own, each in a small source of its own that includes only it: a
# header that uses a name it does not include fails here, in the build, and not only where a
# source happens to include something else first (the unity batches and the precompiled headers
# hide such a fault; scripts/one_by_one finds it for the sources). A header is compiled with the
# flags of the target whose sources share its folder (the nearest folder up that has one), so it
# sees the include folders and definitions its users see; only parsed (cmake/syntax_only), as
# nothing links the objects. A person's optimised build does this (DAQ_HEADER_CHECK); the other
# builds would only repeat it. scripts/test has its clang build do it instead, which parses the
# headers for about a third of GCC's CPU time (GCC maps its whole precompiled header into every
# check, clang reads what a header uses).
# Parsing the standard library (and GoogleTest, for the tests' headers) was most of each check's
# time, so with DAQ_PCH they come precompiled: one header for the code's checks, one for the
# tests' (whose programs compile with -pthread). The check then proves that a header includes the
# headers of this project it needs; a standard header it forgets is found by the build without
# precompiled headers (scripts/one_by_one), which checks every header whole.
function(daq_header_check)
  if(NOT DAQ_HEADER_CHECK)
    return()
  endif()
  # The targets of every folder, and the folders of their sources.
  set(folders ${PROJECT_SOURCE_DIR})
  set(owners "")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
      if(excluded)
        continue()
      endif()
      # A test program's flags for the tests' own headers, a library's or program's for the rest.
      if(target MATCHES "_test$")
        set(role test)
      else()
        set(role code)
      endif()
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE source)
        cmake_path(GET source PARENT_PATH source_folder)
        string(MAKE_C_IDENTIFIER "${source_folder}" key)
        if(NOT DEFINED owner_${role}_${key})
          set(owner_${role}_${key} ${target})
        endif()
      endforeach()
    endforeach()
  endwhile()

  set(checked_folders platform common settings acq_engine ui server boot_launcher companions sim tests)
  if(DAQ_BENCHMARKS)
    list(APPEND checked_folders bench)
  endif()
  set(headers "")
  foreach(top IN LISTS checked_folders)
    file(GLOB_RECURSE found LIST_DIRECTORIES false CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${top}/*.h)
    list(APPEND headers ${found})
  endforeach()
  list(SORT headers)

  set(generated "")
  foreach(header IN LISTS headers)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    cmake_path(GET header PARENT_PATH folder)
    # A header only tests include (a fixture, a fake, a peer) is read as the tests read it.
    if(relative MATCHES "(^tests/|/testing/|[Tt]est|Fixture|Fake_)")
      set(roles test code)
    else()
      set(roles code test)
    endif()
    # A header that takes a definition from the test programs that include it, where the one of
    # its own folder gives none (the look tests' folder of reference pictures).
    set(owner "")
    if(relative STREQUAL "ui/app/testing/Page_Look_Test_Support.h")
      set(owner ui_home_test)
    endif()
    while(NOT owner AND NOT folder STREQUAL PROJECT_SOURCE_DIR)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      foreach(role IN LISTS roles)
        if(NOT owner AND DEFINED owner_${role}_${key})
          set(owner ${owner_${role}_${key}})
        endif()
      endforeach()
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
    # A folder of headers only (common/): the platform's flags, or its tests'.
    if(NOT owner)
      list(GET roles 0 role)
      if(role STREQUAL "test" AND TARGET platform_test)
        set(owner platform_test)
      elseif(TARGET daq_platform)
        set(owner daq_platform)
      else()
        continue()
      endif()
    endif()
    set(source ${CMAKE_BINARY_DIR}/header_check/${relative}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${relative}\"\n" @ONLY)
    # The owner's options, then the check's own level: the precompiled header is made at -O0 -g0.
    # A fuzzed library's coverage instrumentation (the sanitizer build's) is no concern of a
    # parse, and clang refuses a precompiled header made without it.
    set_source_files_properties(${source} PROPERTIES
      INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${owner},INCLUDE_DIRECTORIES>"
      COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${owner},COMPILE_DEFINITIONS>"
      COMPILE_OPTIONS "$<FILTER:$<TARGET_PROPERTY:${owner},COMPILE_OPTIONS>,EXCLUDE,^-fsanitize=fuzzer>;-O0;-g0;-Werror=invalid-pch")
    if(owner MATCHES "_test$")
      list(APPEND generated_test ${source})
    else()
      list(APPEND generated_code ${source})
    endif()
  endforeach()
  set(standard_headers
    <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <deque>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <span> <sstream>
    <string> <string_view> <thread> <unordered_map> <variant> <vector>)
  foreach(role IN ITEMS code test)
    set(target header_check_${role})
    add_library(${target} OBJECT ${generated_${role}})
    if(NOT DAQ_HEADER_CHECK_IN_ALL)
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    target_compile_options(${target} PRIVATE -O0 -g0)
    if(DAQ_PCH AND role STREQUAL "test")
      # As the test programs compile (daq_test_compile_options).
      target_compile_definitions(${target} PRIVATE _REENTRANT GTEST_HAS_PTHREAD=1)
      target_compile_options(${target} PRIVATE -pthread)
      target_precompile_headers(${target} PRIVATE <gtest/gtest.h> ${standard_headers})
    elseif(DAQ_PCH)
      target_precompile_headers(${target} PRIVATE ${standard_headers})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF
      CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax_only)
  endforeach()
  if(DAQ_HEADER_CHECK_IN_ALL)
    add_custom_target(header_check ALL DEPENDS header_check_code header_check_test)
  else()
    add_custom_target(header_check DEPENDS header_check_code header_check_test)
  endif()
endfunction()
