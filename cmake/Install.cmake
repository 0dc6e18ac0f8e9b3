# What `cmake --install` puts into the prefix, and the Debian package made of it.
#   lib/libtdg_<folder>.a               every library of a source folder (tdg_installable)
#   include/tdg/<folder>/*.h            their headers, at the paths they have in the sources
#   lib/cmake/TreeDrawGrid/             the package: TreeDrawGrid::<library> targets, version
#   bin/tdgdemo                         the demo
# Resources (glyphs, cursors, stored forms) are compiled into the libraries; the fonts come
# from the system through fontconfig (Debian: fonts-liberation2, fonts-dejavu-core).
include(CMakePackageConfigHelpers)

set(TDG_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TreeDrawGrid)
get_property(tdg_install_targets GLOBAL PROPERTY TDG_INSTALL_TARGETS)
foreach(target IN LISTS tdg_install_targets)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    # Plain folder names (libtree.a, libgrid.a) would clash in a shared lib directory.
    set_target_properties(${target} PROPERTIES OUTPUT_NAME tdg_${target})
  endif()
  get_target_property(folder ${target} TDG_HEADER_FOLDER)
  file(GLOB headers ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tdg/${folder} COMPONENT development)
endforeach()

install(TARGETS ${tdg_install_targets} EXPORT TreeDrawGridTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(EXPORT TreeDrawGridTargets NAMESPACE TreeDrawGrid:: DESTINATION ${TDG_CMAKE_DIR}
        COMPONENT development)

# The package config finds what the static libraries link to, the way the build found it.
get_target_property(tdg_sdl_links platform_backend_sdl LINK_LIBRARIES)
if("SDL2::SDL2" IN_LIST tdg_sdl_links)
  set(TDG_SDL2_FROM_CONFIG ON)
else()
  set(TDG_SDL2_FROM_CONFIG OFF)
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TreeDrawGridConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TreeDrawGridConfig.cmake INSTALL_DESTINATION ${TDG_CMAKE_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TreeDrawGridConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TreeDrawGridConfig.cmake ${PROJECT_BINARY_DIR}/TreeDrawGridConfigVersion.cmake
        DESTINATION ${TDG_CMAKE_DIR} COMPONENT development)

if(TARGET tdgdemo)
  install(TARGETS tdgdemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
endif()

# `cpack -G DEB` (scripts/package): one package with the libraries, headers, CMake package and
# the demo. Depends covers running the demo; building against the headers also needs the
# development packages, which are recommended.
set(CPACK_PACKAGE_NAME tdg)
set(CPACK_PACKAGE_VENDOR "TTreeDrawGrid Demo developers")
set(CPACK_PACKAGE_CONTACT "TTreeDrawGrid Demo developers <tdg@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tree grid, calendar and colour grid controls with their platform layer, and the demo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
# The shared libraries the demo links, with versions, from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji, libsdl2-dev, libfreetype-dev, libfontconfig-dev, libfribidi-dev, libharfbuzz-dev, libutf8proc-dev, libpng-dev, libatk1.0-dev, libatk-bridge2.0-dev, pkg-config, cmake (>= 3.25), g++ (>= 4:12)")
include(CPack)
