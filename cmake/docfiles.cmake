# What the system's own tools read about the programs, installed beside them
# by `cmake --install` and so in the Debian package: a manual page for each
# command in English and Russian, an AppStream entry for software centres,
# the copyright file and the changelog. The sources are in data/; the build
# puts the project's version and its release date into them.

set(SUITE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
# The package's name, not the CMake project's: the doc folder is the one
# dpkg and lintian look in.
set(SUITE_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/desk-suite)

# The release date is the last commit's, so that two builds of one commit
# write the same files (and SOURCE_DATE_EPOCH, where a packager sets it,
# wins). Outside a git checkout it is the day of configuration.
set(suite_release_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(suite_release_epoch STREQUAL "")
  find_package(Git QUIET)
  if(Git_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE suite_release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
set(suite_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${suite_release_epoch}")
string(TIMESTAMP SUITE_RELEASE_DATE "%Y-%m-%d" UTC)
# The changelog's trailer wants RFC 5322 dates; CMake writes English names
# whatever the locale.
string(TIMESTAMP SUITE_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${suite_saved_epoch}")

set(suite_data_out ${PROJECT_BINARY_DIR}/data)
set(suite_gzipped)

# Compressed as Debian policy asks: the most, without the name and time
# gzip would otherwise store (so the bytes depend on the content alone).
function(suite_gzip input output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${input} ${output}
    DEPENDS ${input}
    VERBATIM)
  set(suite_gzipped ${suite_gzipped} ${output} PARENT_SCOPE)
endfunction()

# Manual pages: data/man/NAME.1.in in English, NAME.ru.1.in in Russian.
foreach(command IN ITEMS calculator Plotvane Quillmark)
  foreach(language IN ITEMS en ru)
    if(language STREQUAL "en")
      set(source ${SUITE_DATA_DIR}/man/${command}.1.in)
      set(destination ${CMAKE_INSTALL_MANDIR}/man1)
    else()
      set(source ${SUITE_DATA_DIR}/man/${command}.${language}.1.in)
      set(destination ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    endif()
    set(page ${suite_data_out}/man/${language}/${command}.1)
    configure_file(${source} ${page} @ONLY)
    suite_gzip(${page} ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${destination})
  endforeach()
endforeach()

# AppStream: the ids are reverse-DNS names, as the validator wants of a
# desktop application; each entry names its desktop file as its launchable.
foreach(program IN ITEMS calculator plotvane quillmark)
  set(name org.example.desksuite.${program}.metainfo.xml)
  configure_file(${SUITE_DATA_DIR}/metainfo/${name}.in ${suite_data_out}/metainfo/${name} @ONLY)
  install(FILES ${suite_data_out}/metainfo/${name} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

# A native package's changelog is changelog.gz, one entry for this version.
configure_file(${SUITE_DATA_DIR}/changelog.in ${suite_data_out}/changelog @ONLY)
suite_gzip(${suite_data_out}/changelog ${suite_data_out}/changelog.gz)
install(FILES ${suite_data_out}/changelog.gz ${SUITE_DATA_DIR}/copyright
  DESTINATION ${SUITE_DOC_DESTINATION})

add_custom_target(suite_docfiles ALL DEPENDS ${suite_gzipped})
