# jetpath_discover_tests(TARGET KIND TIMEOUT): the GoogleTest cases of TARGET
# as CTest tests with the labels "jetpath" and KIND (unit, blackbox, physics)
# and a timeout of TIMEOUT seconds each.
#
# gtest_discover_tests of CMake 3.25 splits a list-valued property such as
# LABELS "jetpath;unit" into separate arguments (the second label becomes a
# property name), so the labels are set by a file that CTest reads after the
# list of discovered tests.
function(jetpath_discover_tests target kind timeout)
  gtest_discover_tests(${target} TEST_LIST ${target}_TESTS PROPERTIES TIMEOUT ${timeout})
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${labels_file}
       "if(${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"jetpath;${kind}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
