# Builds the check with a method of the table (it must build) and with a misspelt one (it must fail,
# and for the misspelt name rather than for any other reason).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target window_methods_spelt
                RESULT_VARIABLE spelt OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT spelt EQUAL 0)
  message(FATAL_ERROR "the check does not build with a method of the table:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target window_methods_misspelt
                RESULT_VARIABLE misspelt OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(misspelt EQUAL 0)
  message(FATAL_ERROR "a misspelt window method compiled")
endif()
if(NOT output MATCHES "NewRemoteDesktp")
  message(FATAL_ERROR "the check failed for another reason than the misspelt name:\n${output}")
endif()
message(STATUS "the misspelt method was refused by the compiler")
