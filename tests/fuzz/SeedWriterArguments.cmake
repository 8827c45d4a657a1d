# A seed writer takes exactly one argument, an existing folder: run with none, two, an option or a
# missing folder it fails and creates nothing (once, --help made a folder named "--help"); --help
# prints the usage and succeeds; given a folder it fills it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)

function(run_seeder expected_exit)
    execute_process(COMMAND ${SEEDER} ${ARGN} WORKING_DIRECTORY ${WORK}
                    RESULT_VARIABLE exit OUTPUT_QUIET ERROR_QUIET)
    if(NOT exit EQUAL expected_exit)
        message(FATAL_ERROR "${SEEDER} ${ARGN}: exit ${exit}, expected ${expected_exit}")
    endif()
    file(GLOB entries RELATIVE ${WORK} ${WORK}/* ${WORK}/.*)
    if(NOT entries STREQUAL "corpus")
        message(FATAL_ERROR "${SEEDER} ${ARGN} left ${entries} in its working folder")
    endif()
endfunction()

run_seeder(2)
run_seeder(2 corpus corpus)
run_seeder(2 -x)
run_seeder(2 --corpus=corpus)
run_seeder(2 missing)
run_seeder(2 corpus/missing)
run_seeder(0 --help)
run_seeder(0 -h)
file(GLOB seeds ${WORK}/corpus/*)
if(seeds)
    message(FATAL_ERROR "${SEEDER} wrote seeds without being asked: ${seeds}")
endif()

run_seeder(0 corpus)
file(GLOB seeds ${WORK}/corpus/*)
if(NOT seeds)
    message(FATAL_ERROR "${SEEDER} corpus wrote no seeds")
endif()
