# The packages of the suite, all named riego-localizado-<version>-...:
#   Linux:   an archive whose one top folder riego-localizado-<version>/
#            holds LEEME.md, bin/ and share/man/man1/, and a Debian package
#            (/usr/bin, /usr/share/man/man1, LEEME.md in
#            /usr/share/doc/riego-localizado/), both by CPack from the
#            install rules, the programs stripped, LEEME placed per package
#            (cpack_generators.cmake);
#   Windows: a zip of the four .exe, the manuals in HTML and the users'
#            guide LEEME.txt (target windows_zip of the windows build).
# make dist puts them in build/dist/. The English README is for developers
# and goes in none of them.
set(RIEGO_DIST_NAME riego-localizado)

if(WIN32)
  find_program(RIEGO_STRIP NAMES ${CMAKE_STRIP} x86_64-w64-mingw32-strip)
  set(zip ${PROJECT_SOURCE_DIR}/build/dist/${RIEGO_DIST_NAME}-${PROJECT_VERSION}-windows-x86_64.zip)
  set(exe_files)
  foreach(program IN LISTS RIEGO_PROGRAMS)
    list(APPEND exe_files $<TARGET_FILE:${program}>)
  endforeach()
  add_custom_target(windows_zip
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows_zip.sh ${zip} ${RIEGO_STRIP}
            ${PROJECT_SOURCE_DIR}/LEEME.md ${PROJECT_SOURCE_DIR}/man ${exe_files}
    DEPENDS ${RIEGO_PROGRAMS}
    COMMENT "Windows zip ${zip}"
    VERBATIM)
  return()
endif()

set(CPACK_PACKAGE_NAME ${RIEGO_DIST_NAME})
set(CPACK_PACKAGE_VENDOR "Equipo de riego localizado")
set(CPACK_PACKAGE_CONTACT "Equipo de riego localizado <riego@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Hydraulic design of drip irrigation at the console")
set(CPACK_PACKAGE_DESCRIPTION
    "Console programs for the designer of drip irrigation: laterales (laterals fed from one end or from an intermediate point), tuberias (head loss and diameter of a pipe), tolerancias (flow and pressure tolerances from the design uniformity) coeficientes (Christiansen coefficient and emitter-connection losses), perfil (a lateral emitter by emitter, from options) and subunidad (a manifold with its laterals solved emitter by emitter, and its pipes chosen from a catalogue). Screens in Spanish.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generators.cmake)

# The archive (named in cpack_generators.cmake): its top folder is its
# packaging prefix there, so that the archive's name can say the system
# while the folder says the version. CPack's own top folder would take the
# archive's name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_RIEGO_ARCHIVE_TOP ${RIEGO_DIST_NAME}-${PROJECT_VERSION})

# LEEME.md goes at the top of the archive's folder and in the Debian
# package's doc folder, not by an install rule (make install puts the
# programs and their pages alone): each package takes a folder staged here
# (CPACK_INSTALLED_DIRECTORIES, set per package in cpack_generators.cmake).
# CPack adds the archive's under the packaging prefix, and the Debian
# package's from the package's root, so that one is staged from usr/.
# Staged at each configure, which make dist runs first.
set(CPACK_RIEGO_ARCHIVE_EXTRA ${PROJECT_BINARY_DIR}/packaging/archive)
set(CPACK_RIEGO_DEB_EXTRA ${PROJECT_BINARY_DIR}/packaging/deb)
configure_file(${PROJECT_SOURCE_DIR}/LEEME.md ${CPACK_RIEGO_ARCHIVE_EXTRA}/LEEME.md COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/LEEME.md
               ${CPACK_RIEGO_DEB_EXTRA}/usr/share/doc/${RIEGO_DIST_NAME}/LEEME.md COPYONLY)

# The Debian package. The programs are static: no library to depend on.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

include(CPack)
