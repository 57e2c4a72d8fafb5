# The install layout and how the game finds its data from it.
#
# The game carries no absolute path: it looks for Resources beside its own
# executable (the build tree gets a link there) and then along the relative
# path from the installed command to the installed data, so an install
# prefix can be moved or packaged as it is.
include(GNUInstallDirs)

set(RUNNER_COMMAND timberline-dash)  # the installed, player-facing command (the desktop entry names it too)
set(RUNNER_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/${RUNNER_COMMAND})
file(RELATIVE_PATH RUNNER_INSTALLED_RESOURCES ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/${RUNNER_COMMAND}/Resources)
target_compile_definitions(game PRIVATE RUNNER_INSTALLED_RESOURCES="${RUNNER_INSTALLED_RESOURCES}")

# The build tree's runner finds the source tree's data through this link
# (an in-source build has the folder itself there already).
if(NOT CMAKE_SOURCE_DIR STREQUAL CMAKE_BINARY_DIR)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/Resources ${CMAKE_BINARY_DIR}/Resources SYMBOLIC COPY_ON_ERROR)
endif()

# Tests and benchmarks read the source tree's data directly, by a compiled-in
# path; the game itself must not, so only those targets get it. Deferred to
# the end of the configuration so targets added after this file count too.
function(runner_give_tests_the_source_resources)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT t STREQUAL "runner" AND NOT t STREQUAL "paint_app_icons")
      target_compile_definitions(${t} PRIVATE RUNNER_RESOURCE_DIR="${CMAKE_SOURCE_DIR}/Resources")
    endif()
  endforeach()
  # Tests that start the runner start it through the emulator when the
  # build is for another processor (scripts/cross-arm64.sh).
  if(TARGET runner_tests AND CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    target_compile_definitions(runner_tests PRIVATE RUNNER_EMULATOR="${emulator}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL runner_give_tests_the_source_resources)

# The icon, painted at build time by the game's own painter in the sizes
# desktops ask for. The painter is CPU-only, so headless builds get it too.
find_path(RUNNER_STB_INCLUDE stb_image_write.h PATH_SUFFIXES stb REQUIRED)
add_executable(paint_app_icons tools/paint_app_icons.cpp src/front/IconPainter.cpp src/front/Png.cpp)
target_include_directories(paint_app_icons PRIVATE src)
target_include_directories(paint_app_icons SYSTEM PRIVATE ${RUNNER_STB_INCLUDE})
set(RUNNER_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(RUNNER_ICON_ROOT ${CMAKE_BINARY_DIR}/icons/hicolor)
set(RUNNER_ICON_FILES "")
foreach(size ${RUNNER_ICON_SIZES})
  list(APPEND RUNNER_ICON_FILES ${RUNNER_ICON_ROOT}/${size}x${size}/apps/${RUNNER_COMMAND}.png)
endforeach()
add_custom_command(OUTPUT ${RUNNER_ICON_FILES}
                   COMMAND paint_app_icons ${RUNNER_ICON_ROOT} ${RUNNER_COMMAND} ${RUNNER_ICON_SIZES}
                   DEPENDS paint_app_icons
                   COMMENT "Painting the app icon")
add_custom_target(app_icons ALL DEPENDS ${RUNNER_ICON_FILES})

# The runner is installed under the player-facing name. install(PROGRAMS)
# does not strip, so a stripping install (cpack) does it here.
install(PROGRAMS $<TARGET_FILE:runner> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${RUNNER_COMMAND})
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${RUNNER_COMMAND}\")
  endif()")
install(DIRECTORY Resources DESTINATION ${RUNNER_DATA_DESTINATION})
install(FILES packaging/linux/${RUNNER_COMMAND}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${RUNNER_ICON_ROOT} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Installs into a temporary prefix, moves it, and plays from there with the
# build tree out of the way.
if(RUNNER_TESTS)
  add_test(NAME InstallIntoTemporaryPrefix
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_and_play.sh ${CMAKE_BINARY_DIR} ${RUNNER_COMMAND}
                   ${CMAKE_SOURCE_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(InstallIntoTemporaryPrefix PROPERTIES TIMEOUT 300)
endif()
