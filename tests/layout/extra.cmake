# The house rule checked by the compiler too: an upward include in a scratch file fails to
# compile with the include tree its folder's library gets.
add_test(NAME layout_compiler_check COMMAND ${CMAKE_CURRENT_LIST_DIR}/compiler_check.sh
  ${CMAKE_CXX_COMPILER} ${CMAKE_BINARY_DIR}/layers ${CMAKE_CURRENT_LIST_DIR}/fixtures)
set_tests_properties(layout_compiler_check PROPERTIES LABELS layout TIMEOUT 60)
