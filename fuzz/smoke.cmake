# One smoke run of a fuzz target: a fresh findings folder, then RUNS executions
# from the seed corpus with a fixed seed. New inputs and any crash go to the
# findings folder, never into the seed corpus of the source tree.
#   cmake -DTARGET=<exe> -DCORPUS=<seed dir> -DFINDINGS=<dir> -DRUNS=<n> -P smoke.cmake
file(REMOVE_RECURSE ${FINDINGS})
file(MAKE_DIRECTORY ${FINDINGS}/corpus ${FINDINGS}/artifacts)
execute_process(
  COMMAND ${TARGET} -runs=${RUNS} -seed=1 -timeout=10 -close_fd_mask=3
          -artifact_prefix=${FINDINGS}/artifacts/ ${FINDINGS}/corpus ${CORPUS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TARGET} stopped with ${status}; the input is in ${FINDINGS}/artifacts")
endif()
