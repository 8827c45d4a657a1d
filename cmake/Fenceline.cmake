# One static library per source folder, one test program per test folder.
# Sources are globbed so that adding a file needs no edit here.

# fenceline_library(NAME DIR [DEPENDS libs...]) — library from DIR/*.cpp.
function(fenceline_library name dir)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# fenceline_tests(NAME DIR [DEPENDS libs...]) — one GoogleTest program from DIR/*.cpp.
function(fenceline_tests name dir)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
    # Two GCC warnings that only GoogleTest's own macros and libraries set off in tests: GCC 12's
    # maybe-uninitialized inside libstdc++'s std::regex (a false positive of its flow analysis),
    # and dangling-else for an EXPECT under an unbraced if (the macro's inner if-else). clang
    # checks real dangling elses in tests; the game's code keeps both warnings under GCC.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wno-dangling-else)
        if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
        endif()
    endif()
    target_compile_definitions(${name} PRIVATE
        FENCELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        FENCELINE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()
