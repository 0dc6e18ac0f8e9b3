# One library per source folder, built from every .cpp in it: static, or shared with a SONAME
# when BUILD_SHARED_LIBS is on (the Debian package). Public headers are included by their path
# from the project root: #include "tree/Sortlist.h". Installed, the headers keep those paths
# under include/tdg, which the targets put on the include path.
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
    add_library(${target} ${srcs})
    tdg_include_root(${target} PUBLIC)
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    tdg_link_all_classes(${target} "${srcs}")
  endif()
  set_property(TARGET ${target} PROPERTY TDG_DEPS ${M_DEPS})
  tdg_installable(${target})
endfunction()

# A stored form may name a class that the program never mentions in code; it loads all the same
# when every file that registers a class is in the program whenever its library is linked.
# Such a file marks itself with TDG_CLASSES_FILE(<name>) (platform/components/Streaming.h); the
# library's class list, generated from the marks, refers to each of them. A program that links
# the static library asks the linker for the list's symbol (-u tdg_classes_<target>), which
# pulls the list and every marked file out of the archive. A shared library registers all of
# its classes when it is loaded, so a program keeps every one it links (--no-as-needed: the
# toolchain's default --as-needed would drop a library none of whose symbols the code uses).
function(tdg_link_all_classes target srcs)
  set(list_cpp ${CMAKE_CURRENT_BINARY_DIR}/${target}_classes.cpp)
  add_custom_command(
    OUTPUT ${list_cpp}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${target} "-DSOURCES=${srcs}" -DOUTPUT=${list_cpp}
            -P ${PROJECT_SOURCE_DIR}/cmake/ClassList.cmake
    DEPENDS ${srcs} ${PROJECT_SOURCE_DIR}/cmake/ClassList.cmake
    COMMENT "Listing the classes of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${list_cpp})
  if(BUILD_SHARED_LIBS)
    target_link_options(${target} INTERFACE "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-Wl,--no-as-needed>")
  else()
    target_link_options(${target} INTERFACE "LINKER:-u,tdg_classes_${target}")
  endif()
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
