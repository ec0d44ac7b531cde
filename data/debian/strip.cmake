# Run by CPack before packing: strips the installed executables as Debian's dh_strip does.
file(GLOB executables "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(executable ${executables})
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${executable}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip failed on ${executable}")
  endif()
endforeach()
