# Shared build rules: one static library per source folder, one test program
# per test folder, one benchmark program per benchmark folder.

set(CORVANE_WARNINGS -Wall -Wextra)

# Compressed debug sections halve the disk a build takes; CI holds three builds
# on one disk.
add_compile_options(-gz)
add_link_options(-gz)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  # The full debug information stays beside each object instead of being
  # copied into every test program that links the object's library.
  add_compile_options(-gsplit-dwarf)
endif()

if(CORVANE_SANITIZE)
  # Structures check their invariants after their mutators (core/dcheck.h).
  add_compile_definitions(CORVANE_DCHECKS=1)
endif()

if(CORVANE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CORVANE_FUZZ)
    # Coverage for the libFuzzer targets in every library; only the fuzz
    # targets link the fuzzer's own main, so the tests run as they are.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
elseif(CORVANE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(CORVANE_FUZZ AND NOT (CORVANE_SANITIZE STREQUAL "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  message(FATAL_ERROR "CORVANE_FUZZ needs clang and CORVANE_SANITIZE=address")
endif()

find_package(Threads REQUIRED)

# corvane_library(NAME [DEPS lib...] [EXCLUDE file...] [FOLDERS sub...]):
# every .cc of the current folder, and of the subfolders named, becomes the
# static library NAME.
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;FOLDERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cc)
    list(APPEND sources ${folder_sources})
  endforeach()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  # A folder that holds only headers so far still gives a target to link.
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} Threads::Threads)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
endfunction()

# With the precompiled header g++ 12 reports its known false -Warray-bounds
# and -Wstringop-overflow findings inside libstdc++'s std::string copies
# (inlined into test bodies) as if they were ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(CORVANE_TEST_PCH_OPTIONS -Wno-array-bounds -Wno-stringop-overflow)
endif()

# corvane_tests(NAME [DEPS lib...] [LABELS label...]): every *_test.cc of the
# current folder becomes one GoogleTest program registered with CTest.
#
# A test whose suite name ends in "threads" or "Threads" starts threads or
# shares state between them: it gets the label "threads", and the
# ThreadSanitizer build compiles and runs only the files that hold such
# suites. The plain build fails a program whose unlabelled tests start
# threads (tests/support/thread_label_check.cc), so the label cannot be
# forgotten.
set(CORVANE_THREADED_SUITES "*threads.*:*Threads.*:*threads/*:*Threads/*")
function(corvane_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  if(CORVANE_SANITIZE STREQUAL "thread")
    set(threaded_sources "")
    foreach(source ${sources})
      file(STRINGS ${source} threaded_suites REGEX "[A-Za-z0-9_][Tt]hreads *,")
      if(threaded_suites)
        list(APPEND threaded_sources ${source})
      endif()
    endforeach()
    set(sources ${threaded_sources})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/thread_label_check.cc
                 ${PROJECT_SOURCE_DIR}/tests/support/load_time_work_wait.cc)
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gmock GTest::gtest_main ${CMAKE_DL_LIBS})
  # One precompiled header serves every program: a copy each would cost
  # over a hundred megabytes of disk per test program.
  target_precompile_headers(${name} REUSE_FROM test_support)
  target_compile_options(${name} PRIVATE ${CORVANE_TEST_PCH_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(test_programs ${name})
  # The oracles' Python modules come from Debian packages, which serve only
  # the system interpreter; a python3 of the user's own earlier on PATH lacks them.
  set(oracle_python ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:/usr/bin")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${CORVANE_THREADED_SUITES}"
                       TEST_LIST ${name}_threaded_tests PROPERTIES ${oracle_python})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${CORVANE_THREADED_SUITES}"
                       TEST_LIST ${name}_plain_tests PROPERTIES ${oracle_python})
  # Labels are set once the tests are discovered: a list given inside
  # PROPERTIES is split, so its second label would be read as a property name.
  set(threaded_labels threads ${ARG_LABELS})
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_file}
       "if(${name}_threaded_tests)\n"
       "  set_tests_properties(\${${name}_threaded_tests} PROPERTIES LABELS \"${threaded_labels}\")\n"
       "endif()\n")
  if(ARG_LABELS)
    file(APPEND ${label_file}
         "if(${name}_plain_tests)\n"
         "  set_tests_properties(\${${name}_plain_tests} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
         "endif()\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

# corvane_benchmark(NAME [DEPS lib...]): every .cc of the current folder
# becomes one Google Benchmark program.
function(corvane_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  # Measure with the allocator the programs ship with; peers use it too.
  corvane_link_allocator(${name})
endfunction()

# A benchmark whose peer library is missing is left out with one line that
# names the package; `make bench` installs the peers (scripts/bench-packages).
function(corvane_skip_benchmark name package)
  message(STATUS "Skipping ${name}: ${package} is not installed (make bench installs it)")
endfunction()

function(corvane_link_allocator name)
  if(CORVANE_USE_JEMALLOC)
    find_library(JEMALLOC_LIBRARY NAMES jemalloc REQUIRED)
    target_link_libraries(${name} PRIVATE ${JEMALLOC_LIBRARY})
  endif()
endfunction()

# The programs use jemalloc as their allocator (it replaces malloc and friends
# when linked, since Debian builds it without a symbol prefix).
function(corvane_program name)
  add_dependencies(programs ${name})
  corvane_link_allocator(${name})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
endfunction()

# corvane_fuzz_targets(DEPS lib...): every *_fuzz.cc of the current folder
# becomes a libFuzzer program of the same name.
function(corvane_fuzz_targets)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cc)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endforeach()
endfunction()
