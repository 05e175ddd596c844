# The Debian package of the installed player (scripts/package makes it):
# lumnika_<version>_<arch>.deb with what `cmake --install` puts in place
# under /usr. Its dependencies are computed by dpkg-shlibdeps from the
# libraries the program links; only what the program loads at run time
# without linking it is named here.
set(CPACK_GENERATOR DEB)
# A package is made of the player, its pack and its icons, not of the tests:
# installing builds nothing (scripts/package builds what it needs).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME lumnika)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lumnika developers")
set(CPACK_PACKAGE_CONTACT ${LUMNIKA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for the album Lumnika by Kestrava")
set(CPACK_PACKAGE_DESCRIPTION
  "Plays the thirteen tracks of the album Lumnika by Kestrava in a loop, in a
borderless window cut to the shape of the album art, with an opening logo, a
scrolling spectrogram, the track's title and authors, and a wire-frame sphere
that the music deforms, over the cover. The album's MP3 files are not
included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The desktop entry is written at install time with the prefix it is
# installed under: /usr, not the packaging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMNIKA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenGL is loaded by SDL when the window is made, and the captions need
# any scalable font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
