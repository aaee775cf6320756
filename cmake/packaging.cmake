# The Debian package: `make package` (or `cpack` in the build folder) writes
# quorvel_<version>_<arch>.deb with its library dependencies computed by
# dpkg-shlibdeps.
set(QUORVEL_PACKAGE_MAINTAINER "The Quorvel developers <developers@quorvel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT ${QUORVEL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its platform plugin and its own texts' translations at run time, and
# libcurl and libsecret are opened at their first use, so shlibdeps sees none of them; the
# Chinese captions need a CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, libcurl4, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "turn a long web address into a short link
Quorvel shortens a long web address through one of several public
link-shortening services. At start it reads a catalogue of services and
lists them; pick one, paste the long address and the short link appears.
A bundled catalogue is used when the network is out of reach.
A browser extension for Chromium and Firefox hands links to it through
its native-messaging host.")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium | firefox-esr")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Chromium host manifest lives in /etc: the install runs with DESTDIR and
# the real prefix, so the manifest names the host where the package puts it,
# and dpkg keeps a changed copy of it as a configuration file.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
file(WRITE ${PROJECT_BINARY_DIR}/conffiles "/etc/chromium/native-messaging-hosts/io.github.quorvel.quorvel.json\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/conffiles)

include(CPack)
