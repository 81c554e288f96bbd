find_package(GTest REQUIRED)
include(GoogleTest)

# mv_add_gtest(NAME <name> SOURCES <files...> LIBS <targets...> [QT] [TIMEOUT <seconds>]
#              [PROPERTIES <name> <value>...])
# Builds one GoogleTest executable beside the module it tests and registers its cases with CTest.
# QT: the tests use Qt widgets or the Qt event loop; they run on the offscreen platform.
# TIMEOUT: the limit of each case (120 s unless given), for cases that run whole installations.
# Such cases are also given that cost, so that CTest starts them first and the many short cases
# run beside them instead of after them.
# PROPERTIES: further CTest properties of every case (a fixture they need, for example).
function(mv_add_gtest)
  cmake_parse_arguments(ARG "QT" "NAME;TIMEOUT" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  set(cost 0)
  if(ARG_TIMEOUT)
    set(cost ${ARG_TIMEOUT})
  else()
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main marovane_warnings)
  # Each variable goes in a property of its own: the discovery step of this CMake splits a list
  # value into separate arguments, which loses the variables after the first and every property
  # after them (the time limit among them).
  set(qt_env "")
  if(ARG_QT)
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test marovane_qt_defaults)
    set(qt_env ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
  endif()
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "MAROVANE_TEST=1" ${qt_env} TIMEOUT ${ARG_TIMEOUT} COST ${cost} ${ARG_PROPERTIES})
endfunction()
