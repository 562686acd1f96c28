# Installs the build into a scratch prefix and checks that the desktop finds the program there:
# the program on the path, its desktop entry (as desktop-file-validate finds it), the icon that the
# entry names at every size, and the demo data that the menu's start fills the user's folder with.
# cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(entry ${PREFIX}/share/applications/simulator_pc.desktop)
foreach(path ${PREFIX}/bin/simulator_pc ${entry})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(STRINGS ${entry} lines)
foreach(expected "[Desktop Entry]" "Type=Application" "Exec=simulator_pc --user-data" "Icon=simulator_pc"
                 "StartupWMClass=SimulatoClass" "Terminal=false")
  list(FIND lines "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the desktop entry has no line '${expected}'")
  endif()
endforeach()

execute_process(COMMAND desktop-file-validate ${entry} RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${entry}: ${result}\n${said}")
endif()

# The demo as the program finds it beside itself, file for file.
get_filename_component(source_demo ${CMAKE_CURRENT_LIST_DIR}/../../demo ABSOLUTE)
file(GLOB demo_files RELATIVE ${source_demo} ${source_demo}/*)
foreach(name ${demo_files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${source_demo}/${name}
                          ${PREFIX}/share/simulator_pc/demo/${name} RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "the demo's ${name} is not installed as it is in ${PREFIX}/share/simulator_pc/demo")
  endif()
endforeach()

foreach(size 16 24 32 48 64 128 256)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/simulator_pc.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no ${size} x ${size} icon: ${icon}")
  endif()
  # The PNG header's width and height must be the size of the folder it is in.
  file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${header} 0 8 width_hex)
  string(SUBSTRING ${header} 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is ${width} x ${height}")
  endif()
endforeach()
