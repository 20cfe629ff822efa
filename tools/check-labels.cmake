# Checks that every CTest test of a build carries a program label, a kind
# label and a time limit of its own, as CTest itself lists them (after the
# GoogleTest cases are discovered), so that `ctest -L PROGRAM` and
# `ctest -L KIND` leave no test out. Names every test that lacks one.
#   cmake -DCTEST=<ctest> -DBUILD=<build dir> -DPROGRAMS=<a;b> -DKINDS=<c;d>
#         [-DSELECT=<label>] -P check-labels.cmake
# With SELECT only the tests that carry that label are checked: a build that
# runs only those (the fuzz build) has the others listed but never built.
cmake_minimum_required(VERSION 3.25)

# Prints TEXT as it is (FATAL_ERROR's own text is reflowed) and fails.
function(fail text)
  message(NOTICE "FAIL: ${text}")
  message(FATAL_ERROR "check-labels.cmake failed")
endfunction()

foreach(variable CTEST BUILD PROGRAMS KINDS)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    fail("usage: cmake -DCTEST=... -DBUILD=... -DPROGRAMS=... -DKINDS=... [-DSELECT=...] -P check-labels.cmake (${variable} is missing)")
  endif()
endforeach()

set(selection)
set(which "tests of ${BUILD}")
if(DEFINED SELECT AND NOT SELECT STREQUAL "")
  set(selection -L "^${SELECT}$")
  set(which "tests labelled ${SELECT} of ${BUILD}")
endif()
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N --show-only=json-v1 ${selection}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("ctest could not list the tests of ${BUILD} (status ${status}):\n${errors}")
endif()
string(JSON count ERROR_VARIABLE json_error LENGTH "${listing}" tests)
if(json_error)
  fail("ctest's list of the tests of ${BUILD} is not the JSON expected: ${json_error}")
endif()
if(count EQUAL 0)
  fail("there are no ${which} to check")
endif()

# labels_of(TEST_JSON OUT_LABELS OUT_TIMED): the test's labels, and whether
# it has a TIMEOUT property.
function(labels_of test out_labels out_timed)
  set(labels)
  set(timed FALSE)
  string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
  if(NOT none)
    string(JSON property_count LENGTH "${properties}")
    if(property_count GREATER 0)
      math(EXPR last "${property_count} - 1")
      foreach(p RANGE ${last})
        string(JSON name GET "${properties}" ${p} name)
        if(name STREQUAL "LABELS")
          string(JSON label_count LENGTH "${properties}" ${p} value)
          math(EXPR last_label "${label_count} - 1")
          foreach(l RANGE ${last_label})
            string(JSON label GET "${properties}" ${p} value ${l})
            list(APPEND labels "${label}")
          endforeach()
        elseif(name STREQUAL "TIMEOUT")
          set(timed TRUE)
        endif()
      endforeach()
    endif()
  endif()
  set(${out_labels} "${labels}" PARENT_SCOPE)
  set(${out_timed} ${timed} PARENT_SCOPE)
endfunction()

set(faults "")  # one line a test, as text: a test's name may hold a semicolon
set(fault_count 0)
math(EXPR last_test "${count} - 1")
foreach(t RANGE ${last_test})
  string(JSON test GET "${listing}" tests ${t})
  string(JSON name GET "${test}" name)
  labels_of("${test}" labels timed)
  set(missing)
  foreach(group PROGRAMS KINDS)
    set(found FALSE)
    foreach(label IN LISTS ${group})
      if(label IN_LIST labels)
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      if(group STREQUAL "PROGRAMS")
        list(APPEND missing "no program label")
      else()
        list(APPEND missing "no kind label")
      endif()
    endif()
  endforeach()
  if(NOT timed)
    list(APPEND missing "no time limit")
  endif()
  if(missing)
    list(JOIN missing ", " what)
    list(JOIN labels ";" shown)
    string(APPEND faults "\n  ${name}: ${what} (labels: \"${shown}\")")
    math(EXPR fault_count "${fault_count} + 1")
  endif()
endforeach()

if(fault_count GREATER 0)
  list(JOIN PROGRAMS ", " program_names)
  list(JOIN KINDS ", " kind_names)
  string(CONCAT report
    "${fault_count} of the ${count} ${which} lack a label or a time limit.\n"
    "Each test needs one program label (${program_names}),\n"
    "one kind label (${kind_names})\n"
    "and a TIMEOUT; plume_discover_tests (cmake/plume_tests.cmake) sets all three on\n"
    "GoogleTest cases.${faults}")
  fail("${report}")
endif()
message(STATUS "all ${count} ${which} carry a program label, a kind label and a time limit")
