# What differs between the Linux packages: where the files go, the users'
# guide's place (a folder staged by packages.cmake, added under the
# packaging prefix), and the archive's name (the Debian package takes
# Debian's).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_RIEGO_DEB_EXTRA};.")
else()
  # Everything in the one top folder riego-localizado-<version>/.
  set(CPACK_PACKAGING_INSTALL_PREFIX /${CPACK_RIEGO_ARCHIVE_TOP})
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_RIEGO_ARCHIVE_EXTRA};.")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-linux-x86_64)
endif()
