# mv_add_fuzzer(NAME <fuzz_name> SOURCES <files...> LIBS <targets...> SEEDS <folder> [QT])
# A libFuzzer target. The source defines LLVMFuzzerTestOneInput; SEEDS holds its seed corpus.
# QT: the sources hold Qt objects (moc runs on them); the UI's readers are built from their own
# sources this way, without the whole UI library.
# With -DMAROVANE_FUZZ=ON and clang (scripts/fuzz.sh does both) it is built as a fuzzer that
# starts from the seeds. With the tests on, the same entry is also built as an ordinary program
# that runs it over every seed (the CTest test <fuzz_name>_seeds), so a target that stops
# compiling or fails on its seeds shows in the normal test run.
function(mv_add_fuzzer)
  cmake_parse_arguments(ARG "QT" "NAME;SEEDS" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT)
    list(APPEND ARG_LIBS marovane_qt_defaults)
  endif()
  if(NOT ARG_SEEDS)
    message(FATAL_ERROR "mv_add_fuzzer(${ARG_NAME}): SEEDS is required")
  endif()
  get_filename_component(seeds ${ARG_SEEDS} ABSOLUTE)
  if(MAROVANE_TESTS)
    add_executable(${ARG_NAME}_seeds ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME}_seeds PRIVATE ${ARG_LIBS} vqx_fuzz_seed_main marovane_warnings)
    set_target_properties(${ARG_NAME}_seeds PROPERTIES AUTOMOC ${ARG_QT})
    add_test(NAME ${ARG_NAME}_seeds COMMAND ${ARG_NAME}_seeds ${seeds})
    set_tests_properties(${ARG_NAME}_seeds PROPERTIES TIMEOUT 120)
  endif()
  if(NOT MAROVANE_FUZZ)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} marovane_warnings)
  set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ${ARG_QT})
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  # scripts/fuzz.sh finds each fuzzer's seeds here.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz_seeds)
  file(CREATE_LINK ${seeds} ${CMAKE_BINARY_DIR}/fuzz_seeds/${ARG_NAME} SYMBOLIC)
  set_property(GLOBAL APPEND PROPERTY MAROVANE_FUZZERS ${ARG_NAME})
endfunction()
