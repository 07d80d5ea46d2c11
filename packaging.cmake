# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of it: the utility, the print program, their manual
# pages (section 1, English and Japanese), both programs' Japanese
# messages, the README, the change log and the copyright file.
install(TARGETS qxset QXW.EXE RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QXW_CATALOGUE} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/ja/LC_MESSAGES)
# The manual pages go in compressed, as man finds them on Debian; -n keeps the
# compressed files the same from build to build.
find_program(GZIP_PROGRAM gzip REQUIRED)
# English pages from man/, Japanese ones (UTF-8) from man/ja/ into the ja
# tree, where `man -L ja` finds them.
set(manual_pages)
set(manual_pages_ja)
foreach(page qxset.1 QXW.EXE.1 ja/qxset.1 ja/QXW.EXE.1)
    get_filename_component(page_dir ${CMAKE_BINARY_DIR}/man/${page} DIRECTORY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${page_dir}
        COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}
        VERBATIM)
    if(page MATCHES "^ja/")
        list(APPEND manual_pages_ja ${CMAKE_BINARY_DIR}/man/${page}.gz)
    else()
        list(APPEND manual_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
    endif()
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages} ${manual_pages_ja})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${manual_pages_ja} DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
# The package's change log, compressed the same way.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(change_log ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence, in Debian's machine-readable copyright format.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The utility keeps its settings beside itself only where that directory is
# the user's own; the directory it is installed into never is.
target_compile_definitions(qxset PRIVATE QXSET_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")

set(CPACK_PACKAGE_NAME qxset)
set(CPACK_PACKAGE_VERSION 1.0.0)
# What `qxset --version` says.
target_compile_definitions(qxset PRIVATE QXSET_VERSION="${CPACK_PACKAGE_VERSION}")
set(CPACK_PACKAGE_CONTACT "qxset maintainers <qxset@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "full-screen customisation utility and text-file print program QXW.EXE")
# Lines of under 80 columns, as the package's description is shown.
set(CPACK_PACKAGE_DESCRIPTION
    "qxset shows the option block of the print program QXW.EXE on three form
pages, keeps five presets, reads and writes the block inside QXW.EXE and
runs it on marked files. QXW.EXE typesets CP932 or UTF-8 text files on a
fixed grid into PDF and hands them to CUPS.")
set(CPACK_STRIP_FILES ON)
# The package installs under /usr whatever the configured prefix.

set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binaries link (curses, cairo, fontconfig, FreeType, ICU,
# the C++ runtime) from the binaries themselves, with dpkg-shlibdeps; by name
# the two QXW.EXE opens when a run spools or previews, which shlibdeps cannot
# see (the versions that have every function it calls), and the fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcups2 (>= 1.7.0), libchafa0 (>= 1.6.0), fonts-ipaexfont-gothic, fonts-ipaexfont-mincho")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-motoya-l-maruberi, fonts-klee, fonts-aoyagi-kouzan-t, fonts-kouzan-mouhitsu, fonts-noto-cjk, fonts-dejavu-core, fonts-symbola, cups-client")
include(CPack)
