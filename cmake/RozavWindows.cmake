# The Windows build: every program (ROZAV.exe, rozav_seed.exe, the tests) in the build folder,
# beside the Qt and MinGW runtime DLLs and the Qt plugins it loads, as the installer lays them
# out; so the programs run from the build folder under Wine without a search path.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

get_filename_component(ROZAV_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
set(ROZAV_WINDOWS_RUNTIME "")
foreach(module Core Gui Widgets Sql Network PrintSupport SerialPort)
  list(APPEND ROZAV_WINDOWS_RUNTIME ${ROZAV_QT_PREFIX}/bin/Qt6${module}.dll)
endforeach()
list(APPEND ROZAV_WINDOWS_RUNTIME ${ROZAV_QT_PREFIX}/bin/libstdc++-6.dll
  ${ROZAV_QT_PREFIX}/bin/libgcc_s_seh-1.dll ${ROZAV_QT_PREFIX}/bin/libwinpthread-1.dll)
# The plugin folders, each found by Qt beside the program.
set(ROZAV_WINDOWS_PLUGINS platforms sqldrivers styles imageformats)

file(COPY ${ROZAV_WINDOWS_RUNTIME} ${ROZAV_QT_PREFIX}/bin/Qt6Test.dll
  DESTINATION ${PROJECT_BINARY_DIR})
foreach(folder IN LISTS ROZAV_WINDOWS_PLUGINS)
  file(COPY ${ROZAV_QT_PREFIX}/plugins/${folder} DESTINATION ${PROJECT_BINARY_DIR})
endforeach()
