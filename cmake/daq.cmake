# Project-wide compiler settings and the helpers every folder uses.

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                    -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(DAQ_WERROR)
  add_compile_options(-Werror)
endif()
if(DAQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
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

# daq_add_test(NAME SOURCES src... [LIBS lib...] [HELPERS target...])
# A GoogleTest program under CTest, one CTest case per test so that `ctest -j` runs them in
# parallel. Each case makes its own temporary device root (see platform/testing), so parallel
# cases never share named objects or files. HELPERS are programs the test starts; they are built
# first and found beside the test program.
function(daq_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;HELPERS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} daq_testing GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_HELPERS)
    add_dependencies(${name} ${T_HELPERS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# daq_add_benchmark(NAME SOURCES src... [LIBS lib...])
function(daq_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
