# ostrel_add_gtest(NAME <target> LABEL <unit|dialogue|gui|fuzz> SOURCES ... LIBS ... [TIMEOUT s] [LOCK name])
# Builds one GoogleTest executable and registers every test case in it with CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

function(ostrel_add_gtest)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT;LOCK" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OSTREL_PROGRAM_DIR})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE OSTREL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                               OSTREL_PROGRAM_DIR="${OSTREL_PROGRAM_DIR}")
  # Sanitizer options (and the leak suppressions) come from scripts/test.sh's environment.
  set(props LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(T_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_LOCK})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
