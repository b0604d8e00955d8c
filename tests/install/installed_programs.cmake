# Installs the build BUILD into the empty folder SCRATCH and checks what a user gets there.
#   MODE=tree: `cmake --install BUILD --prefix SCRATCH/usr`.
#   MODE=deb:  the package that `cpack -G DEB` makes, unpacked with `dpkg-deb -x` into SCRATCH;
#              its dependencies must name the Qt libraries and the run-time packages.
# Then the installed quillane-sim prints for --seed 1 what the build's one prints, every
# installed program prints its version and has a man page that opens with man -l, and
# (WINDOW) the desktop entry is valid and its icon installed, and (PYTHON) the Python package
# under PYTHON_DIR of the prefix, typed, imports from there and runs what quillane-sim runs, and
# (R) the R package under R_DIR loads from there and runs the same.
# Usage: cmake -DMODE=... -DBUILD=... -DSCRATCH=... -DWINDOW=ON|OFF -DSIM=built quillane-sim
#              -DRUNTIME_PACKAGES=packaging/runtime-packages -DPYTHON=ON|OFF
#              -DPYTHON_EXECUTABLE=... -DPYTHON_DIR=lib/python3/dist-packages
#              -DR=ON|OFF -DR_EXECUTABLE=... -DR_DIR=lib/R/site-library
#              -P installed_programs.cmake
cmake_minimum_required(VERSION 3.25)
set(problems "")
macro(problem text)
  list(APPEND problems "${text}")
endmacro()

# Runs a command that must succeed; its standard output goes to `out`.
function(must_run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${status}\n${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(prefix "${SCRATCH}/usr")
if(MODE STREQUAL "tree")
  must_run(ignored ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}")
else()
  must_run(ignored ${CMAKE_CPACK_COMMAND} -G DEB -B "${SCRATCH}/package"
           --config "${BUILD}/CPackConfig.cmake")
  file(GLOB debs "${SCRATCH}/package/*.deb")
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages: ${debs}")
  endif()
  must_run(ignored dpkg-deb -x "${debs}" "${SCRATCH}")
  must_run(depends dpkg-deb -f "${debs}" Depends)
  file(STRINGS "${RUNTIME_PACKAGES}" needed)
  if(WINDOW)
    list(APPEND needed libqt6widgets6)
  else()
    set(needed "")
  endif()
  if(PYTHON)
    list(APPEND needed python3 python3-numpy)
  endif()
  if(R)
    list(APPEND needed r-base-core r-cran-rcpp)
  endif()
  foreach(package IN LISTS needed)
    string(FIND "${depends}" "${package}" at)
    if(at EQUAL -1)
      problem("the package does not depend on ${package}: ${depends}")
    endif()
  endforeach()
endif()

set(expected quillane-sim)
if(WINDOW)
  list(APPEND expected quillane quillane-lab)
endif()
file(GLOB programs RELATIVE "${prefix}/bin" "${prefix}/bin/*")
foreach(program IN LISTS expected)
  if(NOT program IN_LIST programs)
    problem("${program} is not installed")
  endif()
endforeach()
foreach(program IN LISTS programs)
  must_run(version "${prefix}/bin/${program}" --version)
  if(NOT version MATCHES "^${program} [0-9]+\\.[0-9]+\\.[0-9]+")
    problem("${program} --version printed '${version}'")
  endif()
  set(page "${prefix}/share/man/man1/${program}.1")
  must_run(shown env MANPAGER=cat MANWIDTH=80 man -l "${page}")
  if(NOT shown MATCHES "SYNOPSIS")
    problem("man -l ${page} shows no synopsis")
  endif()
endforeach()

must_run(installed "${prefix}/bin/quillane-sim" --seed 1)
must_run(built "${SIM}" --seed 1)
if(NOT installed STREQUAL built OR NOT installed MATCHES "Normal End of Job")
  problem("the installed quillane-sim --seed 1 printed\n${installed}\nthe build's\n${built}")
endif()

if(WINDOW)
  foreach(program quillane quillane-lab)
    set(entry "${prefix}/share/applications/${program}.desktop")
    must_run(ignored desktop-file-validate "${entry}")
    file(STRINGS "${entry}" exec REGEX "^Exec=")
    if(NOT exec STREQUAL "Exec=${program}" OR NOT EXISTS "${prefix}/bin/${program}")
      problem("${program}.desktop starts '${exec}', not the installed ${program}")
    endif()
    file(STRINGS "${entry}" icon REGEX "^Icon=")
    string(REPLACE "Icon=" "" icon "${icon}")
    foreach(file "48x48/apps/${icon}.png" "scalable/apps/${icon}.svg")
      if(NOT EXISTS "${prefix}/share/icons/hicolor/${file}")
        problem("no icon ${file} for ${program}.desktop")
      endif()
    endforeach()
  endforeach()
endif()

if(PYTHON)
  set(package "${prefix}/${PYTHON_DIR}/quillane")
  file(GLOB extension "${package}/_quillane*.so")
  foreach(file __init__.py __init__.pyi py.typed)
    if(NOT EXISTS "${package}/${file}" OR NOT extension)
      problem("the Python package in ${package} lacks ${file} or its extension")
    endif()
  endforeach()
  must_run(ran ${CMAKE_COMMAND} -E env "PYTHONPATH=${prefix}/${PYTHON_DIR}" ${PYTHON_EXECUTABLE}
           -c "import quillane\nprint(quillane.__file__)\nprint(*quillane.run(1).log, sep='\\n')")
  if(NOT ran STREQUAL "${package}/__init__.py\n${built}")
    problem("the installed Python package printed\n${ran}")
  endif()
endif()

if(R)
  set(library "${prefix}/${R_DIR}")
  must_run(ran ${CMAKE_COMMAND} -E env "R_LIBS=${library}" ${R_EXECUTABLE} --no-echo --vanilla -e
           "cat(find.package('quillane'), quillane::run(1)$log, sep = '\n')")
  if(NOT ran STREQUAL "${library}/quillane
${built}")
    problem("the installed R package printed
${ran}")
  endif()
endif()

file(REMOVE_RECURSE "${SCRATCH}")
if(problems)
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "installed (${MODE}):\n  ${problems}")
endif()
