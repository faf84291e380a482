# Everything the program reads from "./" at start-up, laid out beside the
# executable: the edition's static configuration and the window icon, which
# a tool of the build draws.
configure_file(${CMAKE_SOURCE_DIR}/cmake/run/ZRKXmasdemo.cfg.static
               ${ZRK_RUN_DIR}/ZRKXmasdemo.cfg.static COPYONLY)
add_custom_command(
  OUTPUT ${ZRK_RUN_DIR}/ZRKXmasdemo.icon
  COMMAND zrk-icon ${ZRK_RUN_DIR}/ZRKXmasdemo.icon
  DEPENDS zrk-icon
  COMMENT "Drawing the window icon")
add_custom_target(zrk_run_folder ALL DEPENDS ${ZRK_RUN_DIR}/ZRKXmasdemo.icon)
add_dependencies(zrk zrk_run_folder)
