# Installing the suite: each program into bin/ and its man page into
# share/man/man1/, plus the README, the documents of doc/, the licence and the
# example study into the doc folder.
#   cmake --install build --prefix /usr/local
# The man pages are man/<program>.1.in, filled in with the project's version.
# The tests of what is installed are in suite_tests.cmake.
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

