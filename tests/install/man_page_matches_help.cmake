# Holds the man page PAGE of the program PROGRAM to the program itself: the options that --help
# lists are the options of the page's OPTIONS section, the page carries the version that
# --version prints and the sections a reader looks for, and groff reads it without a warning.
# Usage: cmake -DPROGRAM=... -DPAGE=... -P man_page_matches_help.cmake
cmake_minimum_required(VERSION 3.25)
function(run_program option out)
  execute_process(COMMAND ${PROGRAM} ${option} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${option} exited with ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The option names that begin the lines matching `pattern`, sorted.
function(option_names text pattern out)
  string(REGEX MATCHALL "${pattern}" lines "${text}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "-[-a-zA-Z0-9]+" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

run_program(--help help)
run_program(--version version)
string(REGEX REPLACE "\n.*" "" version "${version}")

file(READ "${PAGE}" page)
# The page's text as a reader sees it: plain hyphens, no font changes.
string(REPLACE "\\-" "-" page "${page}")
string(REGEX REPLACE "\\\\f[BIRP]" "" page "${page}")

set(problems "")
foreach(section SYNOPSIS OPTIONS "\"EXIT STATUS\"" EXAMPLES REPRODUCIBILITY)
  string(FIND "${page}" "\n.SH ${section}\n" at)
  if(at EQUAL -1)
    list(APPEND problems "no section ${section}")
  endif()
endforeach()
string(FIND "${page}" "\"${version}\"" at)
if(at EQUAL -1)
  list(APPEND problems "the page does not carry the version '${version}'")
endif()

# An option begins its line after two spaces; deeper lines continue a usage or a help text.
option_names("\n${help}" "\n  -[-a-zA-Z0-9]+" helpOptions)
string(REGEX REPLACE ".*\n\\.SH OPTIONS\n" "" options "${page}")
string(REGEX REPLACE "\n\\.SH .*" "" options "${options}")
option_names("\n${options}" "\n\\.TP\n-[-a-zA-Z0-9]+" pageOptions)
if(NOT helpOptions STREQUAL pageOptions)
  list(APPEND problems "--help lists '${helpOptions}', the page '${pageOptions}'")
endif()
if(NOT helpOptions)
  list(APPEND problems "--help lists no option")
endif()

find_program(GROFF groff REQUIRED)
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z "${PAGE}" ERROR_VARIABLE warnings
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR warnings)
  list(APPEND problems "groff: ${status} ${warnings}")
endif()

if(problems)
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "${PAGE}:\n  ${problems}")
endif()
