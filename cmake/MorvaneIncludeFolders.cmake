# Include folders that open only some of the checkout's folders: the sources name a header by its
# folder ("platform/twips.h"), and the checkout's root would open every folder to every target.
# Each include folder made here, in the build folder, holds links to the source folders (or the
# few headers of one) that its targets may reach, and nothing else is found through it.

# Sets `variable` to an include folder named `name` that opens each of the given source folders
# whole.
function(morvane_include_folders variable name)
  set(folder ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${folder})  # nothing left of an earlier configuration
  file(MAKE_DIRECTORY ${folder})
  foreach(source_folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${source_folder} ${folder}/${source_folder} SYMBOLIC)
  endforeach()
  set(${variable} ${folder} PARENT_SCOPE)
endfunction()

# Sets `variable` to an include folder named `name` that opens only the given headers of the source
# folder `source_folder`.
function(morvane_include_headers variable name source_folder)
  set(folder ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder}/${source_folder})
  foreach(header IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${source_folder}/${header}
         ${folder}/${source_folder}/${header} SYMBOLIC)
  endforeach()
  set(${variable} ${folder} PARENT_SCOPE)
endfunction()
