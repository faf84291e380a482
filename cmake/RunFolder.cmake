# Everything the program reads from "./" at start-up, laid out beside the
# executable: the edition's static configuration, the documentation page that
# Help opens, and the window icon and the resource archive, which tools of the
# build make. Each is made again only when its tool changes.
configure_file(${CMAKE_SOURCE_DIR}/cmake/run/ZRKXmasdemo.cfg.static
               ${ZRK_RUN_DIR}/ZRKXmasdemo.cfg.static COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/run/readme.htm ${ZRK_RUN_DIR}/readme.htm COPYONLY)
add_custom_command(
  OUTPUT ${ZRK_RUN_DIR}/ZRKXmasdemo.icon
  COMMAND zrk-icon ${ZRK_RUN_DIR}/ZRKXmasdemo.icon
  DEPENDS zrk-icon
  COMMENT "Drawing the window icon")
# In a sanitizer build the generator's leak check passes over the memory that
# the font lookup keeps until the process ends, as the tests' check does.
# The code pages' font pages go into archives of their own beside the main
# one; they are drawn from the glyph lists that the language build writes.
add_custom_command(
  OUTPUT ${ZRK_RUN_DIR}/ZRKXmasdemo.dat ${ZRK_RUN_DIR}/ZRKXmasdemo.dat.Japanese
         ${ZRK_RUN_DIR}/ZRKXmasdemo.dat.Korean
  COMMAND ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp
          $<TARGET_FILE:zrk-mkres> ${ZRK_RUN_DIR}
  DEPENDS zrk-mkres ${ZRK_LANGUAGE_OUT}/glyphs_ja.txt ${ZRK_LANGUAGE_OUT}/glyphs_ko.txt
  COMMENT "Making the resource archives")
add_custom_target(zrk_run_folder ALL
                  DEPENDS ${ZRK_RUN_DIR}/ZRKXmasdemo.icon ${ZRK_RUN_DIR}/ZRKXmasdemo.dat)
add_dependencies(zrk zrk_run_folder)
