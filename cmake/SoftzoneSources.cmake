# Reads the project's source lists (core/sources.mk, mex/modules.mk) and makes
# libraries from them. The lists are written as make variables, so that the
# Octave package's Makefile includes them as they are and mex/build_mex.m reads
# the same lines:
#
#   name = item item ...
#
# An item is a source file relative to the project's root, or $(group), a
# group of the lists that the library named group provides. A library made
# from a list holds the list's own files and links the libraries of the
# groups it names, so every build composes a module the same way.

# Reads file and sets, in the caller's scope, SOFTZONE_LIST_<name> to the
# items of each line, and appends each name to SOFTZONE_LISTS.
function(softzone_read_sources file)
  file(STRINGS ${file} lines REGEX "^[a-z_0-9]+ *=")
  set(names ${SOFTZONE_LISTS})
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([a-z_0-9]+) *= *(.*)$" _ "${line}")
    set(name ${CMAKE_MATCH_1})
    separate_arguments(items UNIX_COMMAND "${CMAKE_MATCH_2}")
    set(SOFTZONE_LIST_${name} ${items} PARENT_SCOPE)
    list(APPEND names ${name})
  endforeach()
  set(SOFTZONE_LISTS ${names} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()

# Splits the items of list name into its own files (absolute paths) and the
# groups it names.
function(softzone_list_parts name files_var groups_var)
  if(NOT DEFINED SOFTZONE_LIST_${name})
    message(FATAL_ERROR "No source list named ${name}")
  endif()
  set(files "")
  set(groups "")
  foreach(item IN LISTS SOFTZONE_LIST_${name})
    if(item MATCHES "^\\$\\(([a-z_0-9]+)\\)$")
      list(APPEND groups ${CMAKE_MATCH_1})
    else()
      list(APPEND files ${SOFTZONE_SOURCE_DIR}/${item})
    endif()
  endforeach()
  set(${files_var} ${files} PARENT_SCOPE)
  set(${groups_var} ${groups} PARENT_SCOPE)
endfunction()

# A static library target from list name: its files, linking the groups it
# names and any further libraries given after LINK.
function(softzone_add_library target name)
  cmake_parse_arguments(arg "" "" "LINK" ${ARGN})
  softzone_list_parts(${name} files groups)
  add_library(${target} STATIC ${files})
  target_include_directories(${target} PUBLIC ${SOFTZONE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${groups} ${arg_LINK})
endfunction()

# Fails the configuration unless every library named <group>_core links only
# other core libraries (and the standard library's threads), all the way
# down: the core depends on nothing above it.
function(softzone_check_core_links)
  get_property(targets DIRECTORY ${SOFTZONE_SOURCE_DIR}/core PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      if(link AND NOT link MATCHES "^([a-z0-9_]+_core|Threads::Threads)$")
        message(FATAL_ERROR "The core library ${target} links ${link}, which is not the core's")
      endif()
    endforeach()
  endforeach()
endfunction()
