# The Debian package "pelko-hosts", made by CPack from the install rules (scripts/package). Its
# run-time dependencies are read from the binaries (dpkg-shlibdeps), plus what the program starts
# or needs to draw its page: pkexec and polkit for the core, a font with the Chinese characters of
# the page's first language.

set(PELKO_PACKAGE_MAINTAINER "Pelko Hosts maintainers <maintainers@pelko.example>" CACHE STRING
    "Maintainer named in the Debian package")
set(debian_dir ${PROJECT_SOURCE_DIR}/app_manifest/linux/debian)
set(package_files_dir ${PROJECT_BINARY_DIR}/package)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/pelko-hosts)

execute_process(COMMAND date -u -R -d "${PELKO_RELEASE_DATE}"
                OUTPUT_VARIABLE PELKO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${debian_dir}/changelog.in ${package_files_dir}/changelog @ONLY)
configure_file(${debian_dir}/copyright.in ${package_files_dir}/copyright @ONLY)
# Compressed without a name or time stamp, so that the same sources give the same file.
add_custom_command(
  OUTPUT ${package_files_dir}/changelog.gz
  COMMAND gzip -9 -n -k -f ${package_files_dir}/changelog
  DEPENDS ${package_files_dir}/changelog
  VERBATIM)
add_custom_target(pelko_package_changelog ALL DEPENDS ${package_files_dir}/changelog.gz)

install(FILES ${package_files_dir}/copyright ${package_files_dir}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${debian_dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME pelko-hosts)

# What the package holds: scripts/package builds this, no tests or benchmarks, and CPack's install
# step builds nothing more.
add_custom_target(pelko_package_contents)
add_dependencies(pelko_package_contents pelko-hosts pelko-hosts-core pelko_reply_channel_extension
                 pelko_theme_icons pelko_package_changelog)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelko-hosts)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hosts file editor that manages entries in named groups")
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pelko Hosts keeps the entries of the system hosts file in named groups and
writes the enabled entries of the switched-on groups into /etc/hosts. It
offers a table and a text view of each group, import and export, backups
and restore of the hosts file, and a DNS cache flush. The window runs as
the desktop user; a small core started through polkit changes the hosts
file.")
set(CPACK_PACKAGE_CONTACT "${PELKO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELKO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pkexec, polkitd, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${debian_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The configured paths (the polkit action's core) are those of the install prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
include(CPack)
