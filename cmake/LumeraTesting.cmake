# lumera_add_test(name SOURCES files... LIBS targets... [LABELS labels...] [ENVIRONMENT vars...]
#                 [TIMEOUT seconds])
# Builds one GoogleTest program and registers each of its cases with CTest. TIMEOUT bounds each
# case (120 s unless given): a hang is a failure.
# LUMERA_TESTS_ENABLED tells folders whether test-only targets are wanted.
set(LUMERA_TESTS_ENABLED OFF)
if(LUMERA_BUILD_TESTS AND NOT LUMERA_FUZZ)
    set(LUMERA_TESTS_ENABLED ON)
endif()
if(LUMERA_TESTS_ENABLED)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
    # Qt wants a runtime folder of mode 0700 (see lumera_add_test).
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
    file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()

function(lumera_add_test name)
    if(NOT LUMERA_TESTS_ENABLED)
        return()
    endif()
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        LUMERA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        LUMERA_CORPUS_DIR="${LUMERA_CORPUS_DIR}"
        LUMERA_TEST_RUNTIME_DIR="${CMAKE_BINARY_DIR}/test-runtime")
    # Qt makes a runtime folder in the temporary folder when the session has none: the tests
    # keep theirs in the build tree, so that they leave nothing behind.
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENVIRONMENT}"
                   ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${CMAKE_BINARY_DIR}/test-runtime")
endfunction()
