# The suite's way of turning a GoogleTest binary into CTest tests: each case
# a test of its own, labelled with the program it tests and its kind, and
# given a time limit. Included once, from the top-level CMakeLists.txt.
#
#   plume_discover_tests(TARGET PROGRAM KIND TIMEOUT
#                        [TEST_FILTER PATTERN] [PROPERTIES NAME VALUE ...])
#
# PROGRAM is one of PLUME_TEST_PROGRAMS and KIND one of PLUME_TEST_KINDS
# (below; doc/testing.md says what each means).
# TIMEOUT is each case's limit in seconds. TEST_FILTER (a --gtest_filter
# pattern) keeps some of the binary's cases, so that one binary can give
# tests of several programs; PROPERTIES are further test properties, whose
# values may be lists (ENVIRONMENT "A=1;B=2").
#
# gtest_discover_tests of CMake 3.25 splits a list-valued property such as
# LABELS "jetpath;unit" into separate arguments, the second label becoming a
# property name. So discovery gets no properties at all, and the labels, the
# limit and the rest are set by a file that CTest reads right after the list
# of discovered cases.

# The labels every test carries: one of its program (or common, for the code
# the programs share and the tests of the suite as a whole) and one of its
# kind. The test tests.labelled holds every test of a build to them.
set(PLUME_TEST_PROGRAMS jetpath scatgrd sowgen riverplume common)
set(PLUME_TEST_KINDS unit blackbox golden physics fuzz memcheck install)

# The example study's programs under valgrind's memcheck (the CI gate turns
# this on; valgrind cannot run the sanitizer build's programs).
option(PLUME_TEST_MEMCHECK "Run the example study's programs under valgrind's memcheck" OFF)
if(PLUME_TEST_MEMCHECK AND (PLUME_SANITIZE OR PLUME_FUZZ))
  message(WARNING "PLUME_TEST_MEMCHECK: memcheck cannot run sanitized programs; left out")
  set(PLUME_TEST_MEMCHECK OFF)
endif()

# Seconds the binary may take to list its cases at build time; a loaded
# machine or a sanitizer build can be slow to start one.
set(PLUME_TEST_DISCOVERY_SECONDS 60)

function(plume_discover_tests target program kind timeout)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "TEST_FILTER" "PROPERTIES")
  if(NOT program IN_LIST PLUME_TEST_PROGRAMS OR NOT kind IN_LIST PLUME_TEST_KINDS)
    message(FATAL_ERROR "plume_discover_tests(${target}): ${program} must be one of "
                        "${PLUME_TEST_PROGRAMS} and ${kind} one of ${PLUME_TEST_KINDS}")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "plume_discover_tests(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()

  # One list of cases per call: a binary may be discovered more than once.
  get_property(calls TARGET ${target} PROPERTY PLUME_DISCOVER_CALLS)
  if(NOT calls)
    set(calls 0)
  endif()
  math(EXPR calls "${calls} + 1")
  set_property(TARGET ${target} PROPERTY PLUME_DISCOVER_CALLS ${calls})
  set(list_name plume_${target}_${calls}_cases)

  set(filter)
  if(DEFINED arg_TEST_FILTER)
    set(filter TEST_FILTER ${arg_TEST_FILTER})
  endif()
  gtest_discover_tests(${target} ${filter} TEST_LIST ${list_name}
                       DISCOVERY_TIMEOUT ${PLUME_TEST_DISCOVERY_SECONDS})

  # Each property value in a bracket argument, so that a list stays one value.
  set(properties "LABELS [==[${program};${kind}]==] TIMEOUT ${timeout}")
  list(LENGTH arg_PROPERTIES count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "plume_discover_tests(${target}): PROPERTIES needs a value for each name")
  endif()
  set(index 0)
  while(index LESS count)
    math(EXPR value_index "${index} + 1")
    list(GET arg_PROPERTIES ${index} name)
    list(GET arg_PROPERTIES ${value_index} value)
    string(APPEND properties " ${name} [==[${value}]==]")
    math(EXPR index "${index} + 2")
  endwhile()

  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_${calls}_properties.cmake)
  file(WRITE ${file}
       "if(${list_name})\n"
       "  set_tests_properties(\${${list_name}} PROPERTIES ${properties})\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
