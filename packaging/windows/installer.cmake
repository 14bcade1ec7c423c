# The Windows installer (cpack -G NSIS in the Windows build folder): rozav-<version>-win64.exe.
# It puts the program, the seeder, the Qt and MinGW runtime DLLs and the Qt plugins they load
# (cmake/RozavWindows.cmake) into one folder, C:\POS\ROZAV unless the user picks another, with
# a Start-menu entry and an uninstaller. The program keeps its settings file ROZAV.INI and its
# logs beside itself, so the folder is one the cashier's account may write to, not one under
# Program Files.

install(TARGETS ROZAV rozav_seed RUNTIME DESTINATION .)
install(FILES ${ROZAV_WINDOWS_RUNTIME} ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
foreach(folder IN LISTS ROZAV_WINDOWS_PLUGINS)
  install(DIRECTORY ${ROZAV_QT_PREFIX}/plugins/${folder} DESTINATION .)
endforeach()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME rozav)
set(CPACK_PACKAGE_VENDOR "ROZAV")
set(CPACK_PACKAGE_VERSION ${ROZAV_VERSION})
set(CPACK_PACKAGE_FILE_NAME rozav-${ROZAV_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ROZAV)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ROZAV)
set(CPACK_NSIS_INSTALL_ROOT "C:\\\\POS")
set(CPACK_NSIS_DISPLAY_NAME "ROZAV ${ROZAV_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "ROZAV")
set(CPACK_PACKAGE_EXECUTABLES ROZAV ROZAV) # the Start-menu entry
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
