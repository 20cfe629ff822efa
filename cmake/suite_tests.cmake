# Tests of the suite as a whole rather than of one module: the man pages, the
# install, the build without GoogleTest, the example study against a
# reference build and under valgrind's memcheck, and the check that every
# test is labelled. Included after install.cmake, whose lists of programs and
# man pages they use. The labels are those of cmake/plume_tests.cmake.
if(NOT BUILD_TESTING)
  return()
endif()

# Each man page renders without a warning from groff and man, and lists the
# exit statuses or error codes of the table in the program's document,
# doc/<name>.md. Skipped when neither groff nor man is installed; with
# PLUME_REQUIRE_TOOLS=1 a missing one fails instead.
foreach(page IN LISTS PLUME_MAN_PAGES)
  get_filename_component(name ${page} NAME_WE)
  add_test(NAME man.${name}
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-man ${page} ${PROJECT_VERSION})
  set_tests_properties(man.${name} PROPERTIES
                       LABELS "${name};install" TIMEOUT 60 SKIP_RETURN_CODE 77)
  add_test(NAME man.${name}.codes
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-man-codes
                   ${PROJECT_SOURCE_DIR}/doc/${name}.md ${page} ${name})
  set_tests_properties(man.${name}.codes PROPERTIES LABELS "${name};install" TIMEOUT 60)
endforeach()

# The whole install into a scratch prefix: programs that run, man pages,
# documents.
add_test(NAME install.prefix
         COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-install ${PROJECT_BINARY_DIR} ${PLUME_PROGRAMS})
set_tests_properties(install.prefix PROPERTIES LABELS "common;install" TIMEOUT 120)

# The programs build without GoogleTest, and the tests do not go without it:
# a configuration and build of its own, so only where it is asked for (the
# CI gate).
option(PLUME_TEST_STANDALONE_BUILD "Test that the programs build without GoogleTest" OFF)
if(PLUME_TEST_STANDALONE_BUILD)
  add_test(NAME build.without_gtest
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-standalone
                   ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER})
  set_tests_properties(build.without_gtest PROPERTIES LABELS "common;install" TIMEOUT 600)
endif()

# The example study run with this build's programs and with a reference
# build's (another compiler's), every file and the console compared byte for
# byte, riverplume's pictures and page included. Skipped unless
# PLUME_REFERENCE_BUILD names that build's folder.
set(PLUME_REFERENCE_BUILD "" CACHE PATH
    "Build folder whose programs the example study is compared against")
add_test(NAME study.same_as_reference
         COMMAND bash ${PROJECT_SOURCE_DIR}/tools/compare-study
                 "${PLUME_REFERENCE_BUILD}" ${PROJECT_SOURCE_DIR}/examples/run_study.sh
                 $<TARGET_FILE:jetpath> $<TARGET_FILE:scatgrd> $<TARGET_FILE:sowgen>
                 $<TARGET_FILE:riverplume>)
set_tests_properties(study.same_as_reference PROPERTIES
                     LABELS "common;blackbox" TIMEOUT 600 SKIP_RETURN_CODE 77)

# The example study with one program at a time under valgrind's memcheck,
# which sees what AddressSanitizer does not: reads of uninitialised memory.
# Any error, or a block definitely lost at the end, fails the program's test.
# Skipped when valgrind is not installed; with PLUME_REQUIRE_TOOLS=1 that fails.
if(PLUME_TEST_MEMCHECK)
  foreach(program IN LISTS PLUME_PROGRAMS)
    add_test(NAME memcheck.${program}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-memcheck ${program}
                     ${PROJECT_SOURCE_DIR}/examples/run_study.sh
                     $<TARGET_FILE:jetpath> $<TARGET_FILE:scatgrd> $<TARGET_FILE:sowgen>
                     $<TARGET_FILE:riverplume> $<TARGET_FILE:riverplume_format_module>
                     $<TARGET_PROPERTY:riverplume_format_module,RIVERPLUME_FROM_BIN>)
    set_tests_properties(memcheck.${program} PROPERTIES
                         LABELS "${program};memcheck" TIMEOUT 900 SKIP_RETURN_CODE 77)
  endforeach()
endif()

# Every test of this build, GoogleTest cases included, carries a program
# label, a kind label and a time limit. The fuzz build runs only its smoke
# tests (label fuzz), and checks only those.
function(plume_labels_test name labels)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DCTEST=${CMAKE_CTEST_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
                   "-DPROGRAMS=${PLUME_TEST_PROGRAMS}" "-DKINDS=${PLUME_TEST_KINDS}" ${ARGN}
                   -P ${PROJECT_SOURCE_DIR}/tools/check-labels.cmake)
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 120)
endfunction()
plume_labels_test(tests.labelled "common;unit")
if(PLUME_FUZZ_SUPPORTED)
  plume_labels_test(fuzz.labelled "common;fuzz" -DSELECT=fuzz)
endif()
