# The level reader's libFuzzer target (see VORINE_FUZZ in the top CMakeLists.txt).
if(VORINE_FUZZ)
  add_executable(fuzz_level_reader ${CMAKE_CURRENT_LIST_DIR}/fuzz/LevelReaderFuzz.cpp)
  target_compile_options(fuzz_level_reader PRIVATE ${VORINE_FUZZ_FLAGS})
  target_link_libraries(fuzz_level_reader PRIVATE vorine_engine)
  target_link_options(fuzz_level_reader PRIVATE -fsanitize=address,fuzzer)
endif()
