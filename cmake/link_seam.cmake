# The rule of the link seam (docs/architecture.md), checked once every target is known: the
# implementations of the interface are object libraries that only programs link. A library that
# linked one would take a copy of its object files into its archive, and a program could then find
# the interface there, in an archive, where the order of the link line decides again.
function(simpc_check_link_seam)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
        continue()
      endif()
      get_target_property(linked ${target} LINK_LIBRARIES)
      foreach(library ${linked})
        if(TARGET ${library})
          get_target_property(linked_type ${library} TYPE)
          if(linked_type STREQUAL "OBJECT_LIBRARY")
            message(FATAL_ERROR "The library ${target} links the object library ${library}: only a program "
                                "links an implementation of the interface (docs/architecture.md, \"The link seam\")")
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()
