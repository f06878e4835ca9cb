# Each folder's CMakeLists.txt is one call: its sources are every .cpp file in the folder, so
# adding a file needs no edit here.

# mirel_library(name DEPS libs...): a static core library of this folder, included from src/.
function(mirel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${MIREL_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY MIREL_CORE_LIBRARIES ${name})
endfunction()

# mirel_tests(name DEPS libs... [TIMEOUT s]): one GoogleTest program of this folder's .cpp files,
# run by ctest as one test. Tests find fixtures through MIREL_FIXTURES, the compiler root through
# MIREL_ROOT and the shared documents through MIREL_SHARED_DIR.
function(mirel_tests name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MIREL_FIXTURES="${MIREL_SOURCE_DIR}/tests/fixtures"
    MIREL_ROOT="${MIREL_ROOT}"
    MIREL_SHARED_DIR="${MIREL_SHARED_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${MIREL_SOURCE_DIR}/tests/lsan.supp")
endfunction()
