# One static library per subsystem folder, built from every .cpp in it, so a
# new unit needs no edit of a shared list.
function(configurator_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;QT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test executable per test folder; each test case is its own CTest entry.
function(configurator_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest test_support)
  configurator_helpers_beside(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # Cases that need a real X display run through with_x_display.sh instead.
    TEST_FILTER "-*RealDisplay*"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    # One variable only: the discovery script splits a list of them apart.
    # The test main makes the offscreen platform the default. The label
    # names the executable, for a run of some of them (ctest -L).
    PROPERTIES ENVIRONMENT "CONFIGURATOR_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data" LABELS ${name}
    DISCOVERY_TIMEOUT 60)
endfunction()

# The program runs its helpers from beside itself only: xls_reader, which
# reads old binary workbooks, and mdb_reader, which reads desktop databases.
# So every program that may read either gets a copy of both in its own
# folder (the folder of the current CMakeLists).
function(configurator_helpers_beside target)
  string(MAKE_C_IDENTIFIER "helpers_in_${CMAKE_CURRENT_BINARY_DIR}" copy)
  if(NOT TARGET ${copy})
    set(copies)
    foreach(helper xls_reader mdb_reader)
      add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${helper}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${helper}> ${CMAKE_CURRENT_BINARY_DIR}/${helper}
        DEPENDS ${helper} $<TARGET_FILE:${helper}>
        VERBATIM)
      list(APPEND copies ${CMAKE_CURRENT_BINARY_DIR}/${helper})
    endforeach()
    add_custom_target(${copy} DEPENDS ${copies})
  endif()
  add_dependencies(${target} ${copy})
endfunction()

# A case that must stay heavy gets a CTest limit of its own, its reason in a
# comment where it is named: configurator_case_limits(<executable> <case>
# <seconds> ...). The cases of an executable are only known once it has
# listed them, so the limits are set by a script that CTest runs after that
# listing; a case that the listing lacks (filtered out, renamed) is passed over.
function(configurator_case_limits name)
  # IN_LIST needs its policy; pushed, so that CTest's own scripts keep theirs.
  set(script "cmake_policy(PUSH)\ncmake_policy(SET CMP0057 NEW)\n")
  while(ARGN)
    list(POP_FRONT ARGN case seconds)
    string(APPEND script "if(\"${case}\" IN_LIST ${name}_TESTS)\n"
                         "  set_tests_properties(\"${case}\" PROPERTIES TIMEOUT ${seconds})\n"
                         "endif()\n")
  endwhile()
  string(APPEND script "cmake_policy(POP)\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_case_limits.cmake)
  file(WRITE ${file} ${script})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
