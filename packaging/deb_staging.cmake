# Runs inside CPack after the staging install, before the .deb is made: what Debian wants of a
# package and a plain `cmake --install` has no use for.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${stage}/share/doc/${CPACK_DEBIAN_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")

# The copyright in Debian's machine-readable format, its holder and licence text taken from
# LICENSE (the MIT licence, which Debian names Expat): a continuation line for each line of the
# text, " ." for a blank one.
file(READ "${CPACK_TOLVANE_LICENSE_FILE}" licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "${CPACK_TOLVANE_LICENSE_FILE} names no copyright holder")
endif()
set(copyright "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" start)
if(start LESS 0)
  message(FATAL_ERROR "${CPACK_TOLVANE_LICENSE_FILE} is not the MIT licence")
endif()
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
file(READ "${CPACK_TOLVANE_COPYRIGHT_TEMPLATE}" template)
string(CONFIGURE "${template}" dep5 @ONLY)
file(WRITE "${doc}/copyright" "${dep5}")
# The Debian changelog compressed as Debian does (no name, no time).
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
