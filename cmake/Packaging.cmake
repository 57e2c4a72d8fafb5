# The Debian package, made from the install rules: `cpack -G DEB` in a
# Release build folder. scripts/deb-proof.sh installs it into a fresh
# Debian 12 root and plays it there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${RUNNER_COMMAND})
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "Timberline Studio")
set(CPACK_PACKAGE_CONTACT "Timberline Studio <games@timberline.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D endless runner on a generated three-lane track")
set(CPACK_PACKAGE_DESCRIPTION
    "Dash along a generated three-lane track through mine, rock, forest and snow,\n"
    "swiping between lanes, jumping, rolling and turning at corners, collecting\n"
    "coins and power-ups. Plays in a window with OpenGL ES 3.0, or headless.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the game links come from dpkg-shlibdeps. SDL opens the GL and
# EGL libraries itself at run time, so no link names them: they are listed
# here, with Mesa's implementations as the usual provider (a desktop with a
# vendor driver brings its own).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgles2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libglx-mesa0, libegl-mesa0, libgl1-mesa-dri")
include(CPack)
