# quillane_folder_headers(TARGET SCOPE [FOLDER])
#
# Lets TARGET (and, with SCOPE PUBLIC or INTERFACE, whatever links it) include the headers of
# FOLDER (by default the folder of the calling CMakeLists.txt) as "FOLDER/name.h". The include
# directory is a folder of the build holding one link, FOLDER -> the source folder, so a target
# sees the headers of the folders whose targets it links and no others: unlike an include
# directory at the source root, which would show every folder to every target.
function(quillane_folder_headers target scope)
  if(ARGC GREATER 2)
    set(folder ${ARGV2})
  else()
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  endif()
  set(root ${PROJECT_BINARY_DIR}/folders/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
