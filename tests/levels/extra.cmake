# The level reader's libFuzzer target (see VORINE_FUZZ in the top CMakeLists.txt).
if(VORINE_FUZZ)
  vorine_add_fuzz_target(fuzz_level_reader ${CMAKE_CURRENT_LIST_DIR}/fuzz/LevelReaderFuzz.cpp)
endif()
