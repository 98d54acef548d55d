# Lays out the program folder from the shipped files:
#   cmake -DSOURCE=<resources folder> -DDEST=<program folder> -P program_folder.cmake
# The program folder is also the user's: the start-up macro, macros, plot files and pictures
# there may have been changed or made by the user. So a shipped file is copied only where no
# file of its name is yet, and a file that is there is never replaced; a shipped file the user
# removed comes back. Run at every build, it also brings files newly added to the shipped ones.
if(NOT SOURCE OR NOT DEST)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<resources folder> -DDEST=<program folder> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

foreach(folder Macro Data Media Controls)
  file(MAKE_DIRECTORY "${DEST}/${folder}")
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${SOURCE}/${folder}" "${SOURCE}/${folder}/*")
  # The glob's list is sorted: a folder comes before what is in it.
  foreach(entry ${entries})
    set(from "${SOURCE}/${folder}/${entry}")
    set(to "${DEST}/${folder}/${entry}")
    # A link of the user's counts as there, even when it leads nowhere.
    if(EXISTS "${to}" OR IS_SYMLINK "${to}")
      continue()
    endif()
    if(IS_DIRECTORY "${from}")
      file(MAKE_DIRECTORY "${to}")
    else()
      file(COPY_FILE "${from}" "${to}")
    endif()
  endforeach()
endforeach()
