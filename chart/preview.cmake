# The chart preview window: shows, saves and prints the editors' snapshot.
add_library(plotvane_preview STATIC Unit3.cpp Unit3.h bmpfile.cpp bmpfile.h)
target_include_directories(plotvane_preview PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plotvane_preview PUBLIC common Qt6::Widgets Qt6::PrintSupport)
