# What `cmake --install` puts into the prefix (the Debian packages of debian/ are made of it).
#   lib/libtdg_<folder>.so.<version>    every library of a source folder (tdg_installable), with
#                                       the SONAME libtdg_<folder>.so.<major>.<minor>; static
#                                       archives (lib/libtdg_<folder>.a) unless BUILD_SHARED_LIBS
#   include/tdg/<folder>/*.h            their headers, at the paths they have in the sources
#   lib/cmake/TreeDrawGrid/             the package: TreeDrawGrid::<library> targets, version
#   lib/pkgconfig/tdg-<folder>.pc       pkg-config files (shared libraries only)
#   bin/tdgdemo                         the demo, with its menu entry, icon, metainfo, man page
#   share/doc/<project>/                docs/, the examples and, with TDG_API_DOCS, the API
#                                       reference (html/)
# Resources (glyphs, cursors, stored forms) are compiled into the libraries; the fonts come
# from the system through fontconfig (Debian: fonts-liberation2, fonts-dejavu-core).
include(CMakePackageConfigHelpers)

set(TDG_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TreeDrawGrid)
# Before 1.0 a minor version may change the interface, so it is part of the SONAME.
set(TDG_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
get_property(tdg_install_targets GLOBAL PROPERTY TDG_INSTALL_TARGETS)
# Installed anywhere but /usr, the shared libraries and the demo find the libraries beside
# them, wherever the prefix is moved (cmake --install --prefix).
set(tdg_lib_rpath "")
set(tdg_bin_rpath "")
if(BUILD_SHARED_LIBS AND NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(tdg_lib_rpath "$ORIGIN")
  set(tdg_bin_rpath "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()
foreach(target IN LISTS tdg_install_targets)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    # Plain folder names (libtree.a, libgrid.so) would clash in a shared lib directory.
    set_target_properties(${target} PROPERTIES OUTPUT_NAME tdg_${target} INSTALL_RPATH "${tdg_lib_rpath}"
                          VERSION ${PROJECT_VERSION} SOVERSION ${TDG_SOVERSION})
  endif()
  get_target_property(folder ${target} TDG_HEADER_FOLDER)
  file(GLOB headers ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tdg/${folder} COMPONENT development)
endforeach()

install(TARGETS ${tdg_install_targets} EXPORT TreeDrawGridTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(EXPORT TreeDrawGridTargets NAMESPACE TreeDrawGrid:: DESTINATION ${TDG_CMAKE_DIR}
        COMPONENT development)

# The package config finds what static libraries link to, the way the build found it; shared
# ones bring their own dependencies (no public header includes a dependency's header).
get_target_property(tdg_sdl_links platform_backend_sdl LINK_LIBRARIES)
if("SDL2::SDL2" IN_LIST tdg_sdl_links)
  set(TDG_SDL2_FROM_CONFIG ON)
else()
  set(TDG_SDL2_FROM_CONFIG OFF)
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TreeDrawGridConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TreeDrawGridConfig.cmake INSTALL_DESTINATION ${TDG_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TreeDrawGridConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TreeDrawGridConfig.cmake ${PROJECT_BINARY_DIR}/TreeDrawGridConfigVersion.cmake
        DESTINATION ${TDG_CMAKE_DIR} COMPONENT development)

# One pkg-config file per library, requiring the libraries it builds on, as the CMake targets
# do: `pkg-config --cflags --libs tdg-treegrid tdg-platform-backend`. A static archive would
# also need its dependencies' own files, so they come with the shared libraries only.
if(BUILD_SHARED_LIBS)
  foreach(target IN LISTS tdg_install_targets)
    string(REPLACE "_" "-" TDG_PC_NAME "tdg-${target}")
    get_property(deps TARGET ${target} PROPERTY TDG_DEPS)
    set(TDG_PC_REQUIRES "")
    foreach(dep IN LISTS deps)
      string(REPLACE "_" "-" dep "tdg-${dep}")
      list(APPEND TDG_PC_REQUIRES ${dep})
    endforeach()
    list(JOIN TDG_PC_REQUIRES " " TDG_PC_REQUIRES)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(TDG_PC_LIBS "")
    else()
      # One fragment, which pkg-config neither splits nor moves away from its library.
      set(TDG_PC_LIBS "-L\${libdir} -Wl,--push-state,--no-as-needed,-ltdg_${target},--pop-state")
    endif()
    set(TDG_PC_TARGET ${target})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/tdg.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${TDG_PC_NAME}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${TDG_PC_NAME}.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
  endforeach()
endif()

if(TARGET tdgdemo)
  set_target_properties(tdgdemo PROPERTIES INSTALL_RPATH "${tdg_bin_rpath}")
  install(TARGETS tdgdemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
  set(desktop ${PROJECT_SOURCE_DIR}/app/desktop)
  install(FILES ${desktop}/org.tdg.tdgdemo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT demo)
  install(FILES ${desktop}/org.tdg.tdgdemo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT demo)
  install(FILES ${desktop}/tdgdemo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          COMPONENT demo)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/tdgdemo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT demo)
endif()

# The documents with their pictures, and the examples as sources.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT documentation
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT documentation)
if(TARGET api_docs)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/api/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html
          COMPONENT documentation)
endif()
