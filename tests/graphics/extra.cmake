# The atlas reader's libFuzzer target (see VORINE_FUZZ in the top CMakeLists.txt).
if(VORINE_FUZZ)
  vorine_add_fuzz_target(fuzz_atlas_reader ${CMAKE_CURRENT_LIST_DIR}/fuzz/AtlasReaderFuzz.cpp)
endif()
