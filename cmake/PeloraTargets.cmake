# Helpers shared by every folder: sources are gathered per folder so that a new
# class only needs its .h/.cpp pair, and the link rules live in one place.

# pelora_sources(<out-var> <dir>... [EXCLUDE <regex>...])
function(pelora_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set(found)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND found ${files})
  endforeach()
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${rx}")
  endforeach()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Directories holding headers below <dir>, for flat "#include \"Class.h\"" use.
function(pelora_header_dirs out)
  set(dirs)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
    foreach(h IN LISTS headers)
      get_filename_component(d ${h} DIRECTORY)
      list(APPEND dirs ${d})
    endforeach()
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Fails the configure step when target links a library whose name matches rx.
function(pelora_forbid_links target rx)
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "${rx}")
      message(FATAL_ERROR "${target} must not link ${lib}")
    endif()
  endforeach()
endfunction()

# Libraries that must stay free of Qt Widgets, directly or through what they link.
# TessaryModel and TavrixModel (the grid's and the list's widget-free models) are allowed.
function(pelora_forbid_widgets target)
  pelora_forbid_links(${target} "Widgets|PlatformUI|PeloraFormsApp|Coordinator|Tessary$|Tavrix$|Vistrel")
endfunction()

# Frameworks are shipped on their own: they may link Qt but no other deliverable.
function(pelora_forbid_deliverables target)
  pelora_forbid_links(${target} "^(Platform|PeloraForms|Coordinator|Tessary|PeloraPDF|Tavrix|Vistrel)")
endfunction()
