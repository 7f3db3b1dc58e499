# The build keeps the core Qt-free: every library made by varnel_library() (the Qt-free code
# of each source folder) must reach no Qt, QCustomPlot, libEMF or window library through its
# links, and runs no moc. A link that breaks this stops the configuration with the path of
# links that leads there.
function(varnel_check_core_target target path)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(deps ${target} ${prop})
    if(NOT deps)
      continue()
    endif()
    foreach(dep IN LISTS deps)
      # Generator expressions such as $<LINK_ONLY:x> name their target inside.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(dep MATCHES "^Qt[0-9]*::|QCustomPlot|^EMF$|^varnel_platform$|_ui$")
        message(FATAL_ERROR "The core library ${path} links ${dep}: core code must not use Qt or the windows")
      endif()
      if(TARGET ${dep} AND NOT dep IN_LIST VARNEL_CHECKED)
        list(APPEND VARNEL_CHECKED ${dep})
        set(VARNEL_CHECKED ${VARNEL_CHECKED} PARENT_SCOPE)
        varnel_check_core_target(${dep} "${path} -> ${dep}")
      endif()
    endforeach()
  endforeach()
endfunction()

get_property(varnel_core_targets GLOBAL PROPERTY VARNEL_CORE_TARGETS)
foreach(target IN LISTS varnel_core_targets)
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    message(FATAL_ERROR "The core library ${target} runs moc: core code must not use Qt")
  endif()
  set(VARNEL_CHECKED)
  varnel_check_core_target(${target} ${target})
endforeach()
