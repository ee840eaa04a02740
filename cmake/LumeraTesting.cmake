# lumera_add_test(name SOURCES files... LIBS targets... [LABELS labels...] [ENVIRONMENT vars...])
# Builds one GoogleTest program and registers each of its cases with CTest.
if(LUMERA_BUILD_TESTS AND NOT LUMERA_FUZZ)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()

function(lumera_add_test name)
    if(NOT LUMERA_BUILD_TESTS OR LUMERA_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        LUMERA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        LUMERA_CORPUS_DIR="${LUMERA_CORPUS_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120 LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
