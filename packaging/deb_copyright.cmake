# Runs inside CPack after the staging install: Debian wants the licence as
# /usr/share/doc/<package>/copyright, which a plain `cmake --install` has no use for.
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_DEBIAN_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_TOLVANE_LICENSE_FILE}" "${doc}/copyright")
# Whatever the checkout's umask made of LICENSE, the package ships it 0644.
file(CHMOD "${doc}/copyright" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
