# The installed package: the engine layer (Jelly::engine), the tutorial system (Jelly::tutorial) and the
# program set-up every program shares (Jelly::program), as static libraries with their headers under
# include/jelly and a package configuration that finds their dependencies again.
#
#     find_package(Jelly 1.0 REQUIRED)
#     target_link_libraries(mygame PRIVATE Jelly::tutorial Jelly::program)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(JELLY_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/jelly")
set(JELLY_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Jelly")

set_target_properties(platform PROPERTIES EXPORT_NAME engine OUTPUT_NAME jelly_engine)
set_target_properties(tutorial PROPERTIES EXPORT_NAME tutorial OUTPUT_NAME jelly_tutorial)
set_target_properties(app_common PROPERTIES EXPORT_NAME program OUTPUT_NAME jelly_program)
target_include_directories(platform INTERFACE $<INSTALL_INTERFACE:${JELLY_INSTALL_INCLUDEDIR}>)

install(TARGETS platform tutorial app_common EXPORT JellyTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${JELLY_INSTALL_INCLUDEDIR})

# The engine's headers, without the ones that speak to GL, FFmpeg or Bullet directly (the renderer's
# state and programs, the video decoder's stream and its table of FFmpeg's functions, Bullet's maths)
# and without the browser's layer: no installed header includes them, and what they include is no
# dependency of the package.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/platform DESTINATION ${JELLY_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h"
  PATTERN "web" EXCLUDE
  PATTERN "GlState.h" EXCLUDE
  PATTERN "GlProgram.h" EXCLUDE
  PATTERN "GlShaders.h" EXCLUDE
  PATTERN "FfmpegStream.h" EXCLUDE
  PATTERN "FfmpegLibrary.h" EXCLUDE
  PATTERN "BulletMath.h" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/tutorial DESTINATION ${JELLY_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h" PATTERN "samples" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/apps/common DESTINATION ${JELLY_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

install(EXPORT JellyTargets NAMESPACE Jelly:: DESTINATION ${JELLY_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/JellyConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/JellyConfig.cmake INSTALL_DESTINATION ${JELLY_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/JellyConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/JellyConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/JellyConfigVersion.cmake
  DESTINATION ${JELLY_INSTALL_CMAKEDIR})
