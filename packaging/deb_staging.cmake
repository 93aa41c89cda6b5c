# Runs inside CPack after the staging install, before the .deb is made: what Debian wants of a
# package and a plain `cmake --install` has no use for.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${stage}/share/doc/${CPACK_DEBIAN_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")

# The licence as copyright, and the Debian changelog compressed as Debian does (no name, no time).
file(COPY_FILE "${CPACK_TOLVANE_LICENSE_FILE}" "${doc}/copyright")
execute_process(COMMAND gzip -9nc "${CPACK_TOLVANE_CHANGELOG}"
                OUTPUT_FILE "${doc}/changelog.Debian.gz" COMMAND_ERROR_IS_FATAL ANY)
# The tags lintian reports that do not apply here, each with its reason.
set(overrides "${stage}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_TOLVANE_LINTIAN_OVERRIDES}" "${overrides}/${CPACK_DEBIAN_PACKAGE_NAME}")
# Whatever the checkout's umask made of the sources, the package ships them 0644.
file(CHMOD "${doc}/copyright" "${doc}/changelog.Debian.gz"
     "${overrides}/${CPACK_DEBIAN_PACKAGE_NAME}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Stripped as dh_strip does: symbols, and the compiler's notes and comments too.
execute_process(COMMAND "${CPACK_TOLVANE_STRIP}" --remove-section=.comment --remove-section=.note
                        --strip-unneeded "${stage}/bin/tolvane"
                COMMAND_ERROR_IS_FATAL ANY)
