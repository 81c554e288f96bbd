# mv_add_fuzzer(NAME <fuzz_name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target, built only with -DMAROVANE_FUZZ=ON and clang (scripts/fuzz.sh does both).
# The source defines LLVMFuzzerTestOneInput.
function(mv_add_fuzzer)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT MAROVANE_FUZZ)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} marovane_warnings)
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY MAROVANE_FUZZERS ${ARG_NAME})
endfunction()
