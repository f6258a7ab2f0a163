# The chart program's windows as a library, plus a small main.

# The chart-kinds picture is carried inside the program as JPEG bytes.
set(chartkinds_source ${CMAKE_CURRENT_BINARY_DIR}/chartkindsjpeg.cpp)
add_custom_command(OUTPUT ${chartkinds_source}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/resources/chartkinds.jpg
          -DOUTPUT=${chartkinds_source} -DSYMBOL=chartKindsJpeg -P ${CMAKE_CURRENT_SOURCE_DIR}/embedfile.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/chartkinds.jpg ${CMAKE_CURRENT_SOURCE_DIR}/embedfile.cmake
  COMMENT "Embedding the chart-kinds picture")

# The program's icon, drawn in code.
add_library(plotvane_icon STATIC plotvaneicon.cpp plotvaneicon.h)
target_include_directories(plotvane_icon PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plotvane_icon PUBLIC Qt6::Gui)

add_library(plotvane_lib STATIC
  chartkindspicture.cpp chartkindspicture.h ${chartkinds_source}
  charteditorwindow.cpp charteditorwindow.h
  plotvanestartup.cpp plotvanestartup.h
  spinedit.cpp spinedit.h
  Unit1.cpp Unit1.h
  Unit2.cpp Unit2.h
  Unit4.cpp Unit4.h
  Unit5.cpp Unit5.h
  Unit6.cpp Unit6.h
)
target_include_directories(plotvane_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plotvane_lib PUBLIC plotvane_chartview plotvane_preview plotvane_icon common Qt6::Widgets JPEG::JPEG)

add_executable(Plotvane WIN32 Plotvane.cpp)
target_link_libraries(Plotvane PRIVATE plotvane_lib)
install(TARGETS Plotvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entry and the icon files, drawn by the same code as the window
# icon.
add_executable(plotvane_iconwriter plotvaneiconwriter.cpp)
target_link_libraries(plotvane_iconwriter PRIVATE plotvane_icon common)
suite_desktop_files(NAME plotvane ENTRY plotvane.desktop WRITER plotvane_iconwriter)
