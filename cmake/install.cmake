# Installing the suite: each program into bin/ and its man page into
# share/man/man1/, plus the README, the documents of doc/, the licence and the
# example study into the doc folder.
#   cmake --install build --prefix /usr/local
# The man pages are man/<program>.1.in, filled in with the project's version.
include(GNUInstallDirs)

# Every installed program: a target of that name and a page man/<name>.1.in.
# A new program adds its name here.
set(PLUME_PROGRAMS jetpath scatgrd sowgen riverplume)

# The date the man pages carry: the release, not the day of the build, so that
# two builds of one version install the same pages.
set(PLUME_MAN_DATE "2026-12-21")

set(PLUME_MAN_PAGES)
foreach(program IN LISTS PLUME_PROGRAMS)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  configure_file(${PROJECT_SOURCE_DIR}/man/${program}.1.in
                 ${PROJECT_BINARY_DIR}/man/${program}.1 @ONLY)
  list(APPEND PLUME_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${program}.1)
endforeach()
install(FILES ${PLUME_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# riverplume's module of the GDAL and netCDF-C writers, where the program
# looks for it: lib/riverplume/ beside its bin/.
install(TARGETS riverplume_format_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/riverplume)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README links the documents as doc/NAME.md, so they keep that folder; a
# document added to doc/ is installed without a change here.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc
        FILES_MATCHING PATTERN "*.md")
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/README.md
          ${PROJECT_SOURCE_DIR}/examples/warm_round.dck
          ${PROJECT_SOURCE_DIR}/examples/warm_round_sweep.csv
          ${PROJECT_SOURCE_DIR}/examples/brine_slot.dck
          ${PROJECT_SOURCE_DIR}/examples/survey.xyzc
          ${PROJECT_SOURCE_DIR}/examples/PLUME.p2d
          ${PROJECT_SOURCE_DIR}/examples/make_survey.py
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/run_study.sh
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

if(BUILD_TESTING)
  # Each man page renders without a warning from groff or man (skipped when
  # neither is installed).
  foreach(page IN LISTS PLUME_MAN_PAGES)
    get_filename_component(name ${page} NAME_WE)
    add_test(NAME man.${name}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-man ${page} ${PROJECT_VERSION})
    set_tests_properties(man.${name} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
    # ... and lists the exit statuses or error codes of the table in the
    # program's document, doc/<name>.md.
    add_test(NAME man.${name}.codes
             COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-man-codes
                     ${PROJECT_SOURCE_DIR}/doc/${name}.md ${page} ${name})
    set_tests_properties(man.${name}.codes PROPERTIES TIMEOUT 60)
  endforeach()

  # The whole install into a scratch prefix: programs that run, man pages,
  # documents.
  add_test(NAME install.prefix
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-install ${PROJECT_BINARY_DIR} ${PLUME_PROGRAMS})
  set_tests_properties(install.prefix PROPERTIES TIMEOUT 120)

  # The programs build without GoogleTest, and the tests do not go without it:
  # a configuration and build of its own, so only where it is asked for (the
  # CI gate).
  option(PLUME_TEST_STANDALONE_BUILD "Test that the programs build without GoogleTest" OFF)
  if(PLUME_TEST_STANDALONE_BUILD)
    add_test(NAME build.without_gtest
             COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-standalone
                     ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER})
    set_tests_properties(build.without_gtest PROPERTIES TIMEOUT 600)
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
  set_tests_properties(study.same_as_reference PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
