# The language tables. Their texts are kept as readable UTF-8 files, one per
# language, and turned into the program's byte strings at build time by the
# host tool textconv. textconv links nothing of the engine, only zlib: the
# engine library holds its output.
set(ZRK_LANGUAGE_DIR ${CMAKE_SOURCE_DIR}/project_jex/src/language)
set(ZRK_LANGUAGE_OUT ${CMAKE_BINARY_DIR}/generated/language)
set(ZRK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(ZRK_LANGUAGE_FILES)
foreach(language en fr de it es ja ko)
  list(APPEND ZRK_LANGUAGE_FILES ${ZRK_LANGUAGE_DIR}/text/${language}.txt)
endforeach()

add_executable(textconv ${CMAKE_SOURCE_DIR}/tools/textconv/textconv.cpp
               ${ZRK_LANGUAGE_DIR}/TextRules.cpp)
target_include_directories(textconv PRIVATE ${CMAKE_SOURCE_DIR}/project_jex/src)
# zlib's CRC-32 ties each translated row to the English text it translates.
target_link_libraries(textconv PRIVATE ZLIB::ZLIB)
set_target_properties(textconv PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZRK_TOOLS_DIR})

file(MAKE_DIRECTORY ${ZRK_LANGUAGE_OUT})
# Besides the table, the converter lists the characters that the Japanese and
# Korean texts name by glyph references, for the font pages of their code
# pages.
add_custom_command(
  OUTPUT ${ZRK_LANGUAGE_OUT}/BuiltinTexts.cpp ${ZRK_LANGUAGE_OUT}/TextIds.h
         ${ZRK_LANGUAGE_OUT}/glyphs_ja.txt ${ZRK_LANGUAGE_OUT}/glyphs_ko.txt
  COMMAND textconv ${ZRK_LANGUAGE_OUT}/BuiltinTexts.cpp ${ZRK_LANGUAGE_OUT}/TextIds.h
          ${ZRK_LANGUAGE_OUT} ${ZRK_LANGUAGE_FILES}
  DEPENDS textconv ${ZRK_LANGUAGE_FILES}
  COMMENT "Converting the language texts")
add_custom_target(zrk_language_texts
  DEPENDS ${ZRK_LANGUAGE_OUT}/BuiltinTexts.cpp ${ZRK_LANGUAGE_OUT}/TextIds.h
          ${ZRK_LANGUAGE_OUT}/glyphs_ja.txt ${ZRK_LANGUAGE_OUT}/glyphs_ko.txt)

target_sources(project_jex PRIVATE ${ZRK_LANGUAGE_OUT}/BuiltinTexts.cpp)
target_include_directories(project_jex PUBLIC ${ZRK_GENERATED_DIR})
# Everything that links the engine may include the generated header.
add_dependencies(project_jex zrk_language_texts)
