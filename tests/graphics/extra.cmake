# The atlas reader's libFuzzer target (see VORINE_FUZZ in the top CMakeLists.txt).
if(VORINE_FUZZ)
  add_executable(fuzz_atlas_reader ${CMAKE_CURRENT_LIST_DIR}/fuzz/AtlasReaderFuzz.cpp)
  target_compile_options(fuzz_atlas_reader PRIVATE ${VORINE_FUZZ_FLAGS})
  target_link_libraries(fuzz_atlas_reader PRIVATE vorine_engine)
  target_link_options(fuzz_atlas_reader PRIVATE -fsanitize=address,fuzzer)
endif()
