# One static library per source folder, built from every .cpp in it. Public headers are
# included by their path from the project root: #include "tree/Sortlist.h". Installed, the
# headers keep those paths under include/tdg, which the targets put on the include path.
#   tdg_module(<target> [DEPS <public deps>...] [PRIVATE_DEPS <deps>...])
function(tdg_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder that has only headers so far still gives its dependents the include path.
    add_library(${target} INTERFACE)
    tdg_include_root(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  else()
    add_library(${target} STATIC ${srcs})
    tdg_include_root(${target} PUBLIC)
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  endif()
  tdg_installable(${target})
endfunction()

# The project root in the build; include/tdg (the headers' own root-relative includes) and
# include (for "tdg/treegrid/TreeGrd.h") once installed.
function(tdg_include_root target scope)
  target_include_directories(${target} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tdg>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()

# Marks a library of a source folder for installation (cmake/Install.cmake): its archive and
# the headers of its folder.
function(tdg_installable target)
  set_property(GLOBAL APPEND PROPERTY TDG_INSTALL_TARGETS ${target})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${target} PROPERTY TDG_HEADER_FOLDER ${folder})
endfunction()

# One GoogleTest executable per tested folder, from every .cpp in its tests/ folder.
#   tdg_tests(<name> DEPS <libraries>... [DISPLAY_ARGS <args>...] [DISPLAY_ENV <VAR=value>...])
# DISPLAY_ARGS and DISPLAY_ENV go to the run on the display only (tdg_display_test).
# TDG_TEST_COMPILE_OPTIONS come after the build type's flags on the test programs' own sources
# alone (scripts/test compiles them at -O0 in the sanitizer build; the libraries keep theirs).
set(TDG_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the test programs' own sources")
function(tdg_tests name)
  cmake_parse_arguments(M "" "" "DEPS;DISPLAY_ARGS;DISPLAY_ENV" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "tests/${name}: no test sources yet")
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${M_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(test_${name} PRIVATE ${TDG_TEST_COMPILE_OPTIONS})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
  if("platform_backend_headless" IN_LIST M_DEPS)
    # The display those windows are shown on in that run (HeadlessDisplay.h).
    target_link_libraries(test_${name} PRIVATE platform_backend_display)
    tdg_display_test(${name} ARGS ${M_DISPLAY_ARGS} ENV ${M_DISPLAY_ENV})
  endif()
endfunction()

# A program that makes windows runs once more, whole, on real SDL windows under a virtual X
# server: the same tests with the driver's input and clock, every native window created and
# presented for real, pixels read back from the server (TDG_TEST_DISPLAY, HeadlessDisplay.h).
# Every such test starts a server of its own with TDG_ON_XVFB "<server args>" <command>: the
# server picks a free display itself, so these tests run side by side with each other and with
# the rest; being long and mostly waiting for the server, they start first (COST). -noreset: by
# default the server resets when its last client leaves and refuses connections meanwhile, so
# the next test's driver could not connect.
set(TDG_TEST_SCREEN "1920x1080x24")
find_program(TDG_XVFB Xvfb)
find_program(TDG_XAUTH xauth)
if(TDG_XVFB AND TDG_XAUTH)
  set(TDG_ON_XVFB ${PROJECT_SOURCE_DIR}/cmake/run-on-xvfb)
else()
  set(TDG_ON_XVFB "")
endif()
function(tdg_display_test name)
  cmake_parse_arguments(D "" "" "ARGS;ENV" ${ARGN})
  if(NOT TDG_ON_XVFB)
    add_test(NAME ${name}_on_display COMMAND ${CMAKE_COMMAND} -E echo "Xvfb or xauth not found (run scripts/setup)")
    set_tests_properties(${name}_on_display PROPERTIES WILL_FAIL ON)
    return()
  endif()
  add_test(NAME ${name}_on_display
           COMMAND ${TDG_ON_XVFB} "-noreset -screen 0 ${TDG_TEST_SCREEN}" $<TARGET_FILE:test_${name}> ${D_ARGS})
  set_tests_properties(${name}_on_display PROPERTIES
    ENVIRONMENT "TDG_TEST_DISPLAY=sdl;SDL_VIDEODRIVER=x11;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/backend/lsan_display.supp;${D_ENV}"
    TIMEOUT 600 COST 10)
endfunction()
