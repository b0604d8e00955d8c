# quillane_program(TARGET)
#
# Puts the program TARGET at the top of the build folder and installs it into bin/ with its man page in share/man/man1, and adds the test
# that the page says what the program's --help says.
#
# The page is made at build time by help2man from the program's own --help and --version, so it
# follows the options the program has. The sections --help does not hold (its name line, exit
# status, examples, reproducibility) come from packaging/man/TARGET.h2m.
find_program(HELP2MAN help2man)

function(quillane_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  if(NOT HELP2MAN)
    message(STATUS "help2man not found: ${target} is built without its man page")
    return()
  endif()
  set(include ${PROJECT_SOURCE_DIR}/packaging/man/${target}.h2m)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --include ${include} --output ${page} $<TARGET_FILE:${target}>
    DEPENDS ${target} ${include}
    COMMENT "Writing the man page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  if(BUILD_TESTING)
    add_test(NAME ${target}_man_page_matches_help
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DPAGE=${page}
                     -P ${PROJECT_SOURCE_DIR}/tests/install/man_page_matches_help.cmake)
  endif()
endfunction()
