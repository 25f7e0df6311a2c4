# Installs the build into PREFIX and checks what a desktop needs is there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
include(GNUInstallDirs)
set(expected
    "${CMAKE_INSTALL_BINDIR}/qel"
    "${CMAKE_INSTALL_DATADIR}/qel/help/index.html"
    "${CMAKE_INSTALL_DATADIR}/qel/help/style.css"
    "${CMAKE_INSTALL_DATADIR}/applications/qel.desktop"
    "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/qel.svg")
foreach(path ${expected})
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(EXISTS "${PREFIX}/${CMAKE_INSTALL_BINDIR}/help")
  message(FATAL_ERROR "the help lies in bin")
endif()
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/qel.desktop" entry)
foreach(line "Exec=qel" "Icon=qel" "Type=Application")
  string(FIND "${entry}" "${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
