# Removes every file the last install listed in its manifest (under DESTDIR
# when set), then the editor's own folder once it is empty.
#   cmake -DMANIFEST=build/install_manifest.txt -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: no ${MANIFEST}")
endif()
file(STRINGS "${MANIFEST}" installed)
set(home "")
foreach(path IN LISTS installed)
  set(target "$ENV{DESTDIR}${path}")
  if(IS_SYMLINK "${target}" OR EXISTS "${target}")
    file(REMOVE "${target}")
  endif()
  if(path MATCHES "^(.*/lib/corvane_text)/")
    set(home "$ENV{DESTDIR}${CMAKE_MATCH_1}")
  endif()
endforeach()
# Only folders left empty go: a user's file inside keeps its folder.
if(home AND IS_DIRECTORY "${home}")
  file(GLOB_RECURSE left LIST_DIRECTORIES false "${home}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${home}")
  endif()
endif()
