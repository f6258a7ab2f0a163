# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files, after its own
# strip: drops the sections dh_strip drops from Debian's binaries. Only the
# programs in bin/ are ELF files.
if(NOT CPACK_STRIP_FILES OR NOT CPACK_SUITE_STRIP)
  return()
endif()
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_SUITE_STRIP} --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not strip ${program}: ${error}")
  endif()
endforeach()
