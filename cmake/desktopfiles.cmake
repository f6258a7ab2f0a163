# Desktop integration of the programs: a freedesktop entry installed into
# share/applications and the program's icon, drawn at build time by the
# program's icon writer, installed into the hicolor icon theme.

# The sizes desktops look for in the hicolor theme.
set(SUITE_ICON_SIZES 16 22 24 32 48 64 128 256)

# suite_desktop_files(NAME name ENTRY file.desktop WRITER target)
#   NAME    the entry's and the icon's name (the entry file is NAME.desktop,
#           its Icon= is NAME, and the program calls
#           QGuiApplication::setDesktopFileName(NAME))
#   WRITER  an executable run as  WRITER DIR NAME SIDE...  that writes
#           DIR/<SIDE>x<SIDE>/apps/NAME.png (see common/programicon.h)
function(suite_desktop_files)
  cmake_parse_arguments(ARG "" "NAME;ENTRY;WRITER" "" ${ARGN})
  get_filename_component(entry_name ${ARG_ENTRY} NAME)
  if(NOT entry_name STREQUAL "${ARG_NAME}.desktop")
    message(FATAL_ERROR "The desktop entry of ${ARG_NAME} must be named ${ARG_NAME}.desktop")
  endif()

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(pngs)
  foreach(side IN LISTS SUITE_ICON_SIZES)
    list(APPEND pngs ${dir}/${side}x${side}/apps/${ARG_NAME}.png)
  endforeach()
  add_custom_command(OUTPUT ${pngs}
    COMMAND ${ARG_WRITER} ${dir} ${ARG_NAME} ${SUITE_ICON_SIZES}
    DEPENDS ${ARG_WRITER}
    COMMENT "Drawing the ${ARG_NAME} icon")
  add_custom_target(${ARG_NAME}_icons ALL DEPENDS ${pngs})

  install(FILES ${ARG_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(side IN LISTS SUITE_ICON_SIZES)
    install(FILES ${dir}/${side}x${side}/apps/${ARG_NAME}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
  endforeach()
endfunction()
