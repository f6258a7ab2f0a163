# The program's icon, drawn in code.
add_library(quillmark_icon STATIC quillmarkicon.cpp quillmarkicon.h)
target_include_directories(quillmark_icon PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quillmark_icon PUBLIC Qt6::Gui)

# The splash picture, drawn in code; the build tool writes its frame at the
# usual pixel ratios into a source of the windows' library, so that the
# splash need not draw it before it shows.
add_library(quillmark_splashpicture STATIC splashpicture.cpp splashpicture.h)
target_include_directories(quillmark_splashpicture PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quillmark_splashpicture PUBLIC Qt6::Gui)
add_executable(quillmark_splashwriter splashpicturewriter.cpp)
target_link_libraries(quillmark_splashwriter PRIVATE quillmark_splashpicture)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/splashpicturedata.cpp
  COMMAND quillmark_splashwriter ${CMAKE_CURRENT_BINARY_DIR}/splashpicturedata.cpp
  DEPENDS quillmark_splashwriter
  COMMENT "Drawing the splash picture's frame"
  VERBATIM)

# The editor's windows as a library, plus a small main.
add_library(quillmark_lib STATIC
  AboutB.cpp AboutB.h
  buttonpictures.cpp buttonpictures.h
  colorbox.cpp colorbox.h
  copyanimation.cpp copyanimation.h
  ewn.cpp ewn.h
  finddialogs.cpp finddialogs.h
  helpfile.cpp helpfile.h
  integertext.cpp integertext.h
  richedit.cpp richedit.h
  setup.cpp setup.h
  startup.cpp startup.h
  wen.cpp wen.h
  Zast1.cpp Zast1.h
  builtsplashpicture.cpp builtsplashpicture.h
  ${CMAKE_CURRENT_BINARY_DIR}/splashpicturedata.cpp
)
target_include_directories(quillmark_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quillmark_lib PUBLIC quillmark_text quillmark_icon quillmark_splashpicture common Qt6::Widgets)

add_executable(Quillmark WIN32 new.cpp)
target_link_libraries(Quillmark PRIVATE quillmark_lib)
install(TARGETS Quillmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entry and the icon files, drawn by the same code as the window
# icon.
add_executable(quillmark_iconwriter quillmarkiconwriter.cpp)
target_link_libraries(quillmark_iconwriter PRIVATE quillmark_icon common)
suite_desktop_files(NAME quillmark ENTRY quillmark.desktop WRITER quillmark_iconwriter)
