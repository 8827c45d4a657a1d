# Runs one fuzz test: a fresh corpus from the seeder (if any), then the fuzzer for SECONDS.
# Crash inputs are kept in WORK/artifacts for reproduction (run the fuzzer with the file as argument).
file(REMOVE_RECURSE ${WORK}/corpus)
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
if(SEEDER)
    execute_process(COMMAND ${SEEDER} ${WORK}/corpus RESULT_VARIABLE seeded)
    if(NOT seeded EQUAL 0)
        message(FATAL_ERROR "Seeder failed: ${seeded}")
    endif()
endif()
execute_process(
    COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
            -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
    RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
    message(FATAL_ERROR "Fuzzer found a failing input (exit ${fuzzed}); see ${WORK}/artifacts")
endif()
