# How the GoogleTest suites are built. The code under test lives in the libraries and keeps
# the release flags; the test files themselves, assertions and fixtures heavy with
# templates, are most of the build's work, so they are compiled at -Og with line tables
# only (a failing test still names its file and line) and parse the heavy headers once
# per folder, from a precompiled header.

# Starts the folder's tests: its precompiled header, built with the flags of a test that
# links `LIBS`, and the test flags for every target the folder makes (test fixtures too).
# GCC checks that a precompiled header fits each file it is used for (-Winvalid-pch); a
# test whose flags differ from the folder's fails the -Werror build instead of building
# slowly.
macro(pelora_test_folder)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  add_compile_options(-Og -g1)
  get_filename_component(_pelora_folder "${CMAKE_CURRENT_SOURCE_DIR}" DIRECTORY)
  get_filename_component(_pelora_folder "${_pelora_folder}" NAME)
  set(PELORA_TEST_PCH pelora_${_pelora_folder}_test_pch)
  add_library(${PELORA_TEST_PCH} OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(${PELORA_TEST_PCH} PRIVATE ${F_LIBS} GTest::gtest GTest::gmock)
  target_precompile_headers(${PELORA_TEST_PCH} PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <algorithm> <atomic> <chrono> <cstdint> <filesystem> <fstream> <functional> <future> <map>
    <memory> <mutex> <optional> <set> <span> <sstream> <string> <string_view> <thread>
    <variant> <vector>)
  pelora_warnings(${PELORA_TEST_PCH})
endmacro()

# One GoogleTest executable per module; ctest sees every test case.
function(pelora_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  pelora_warnings(${name})
  pelora_fast_link(${name})
  target_precompile_headers(${name} REUSE_FROM ${PELORA_TEST_PCH})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
