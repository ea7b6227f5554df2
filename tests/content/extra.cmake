# The content checks read the generator's manifest, and one more test regenerates everything twice
# into scratch folders and compares the results byte for byte.
target_compile_definitions(tests_content PRIVATE
  VORINE_CONTENT_MANIFEST="${CMAKE_SOURCE_DIR}/tools/content_manifest.txt")
add_test(NAME content_regenerate_check COMMAND ${CMAKE_CURRENT_LIST_DIR}/regenerate_check.sh)
set_tests_properties(content_regenerate_check PROPERTIES LABELS content TIMEOUT 600)
add_test(NAME content_world_check COMMAND ${CMAKE_CURRENT_LIST_DIR}/world_check.sh)
set_tests_properties(content_world_check PROPERTIES LABELS content TIMEOUT 120)
