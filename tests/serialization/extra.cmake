# The archetype reader's libFuzzer target (see VORINE_FUZZ in the top CMakeLists.txt).
if(VORINE_FUZZ)
  add_executable(fuzz_archetype_reader
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/ArchetypeReaderFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestTypes.cpp)
  target_compile_options(fuzz_archetype_reader PRIVATE ${VORINE_FUZZ_FLAGS})
  target_include_directories(fuzz_archetype_reader PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(fuzz_archetype_reader PRIVATE vorine_engine)
  target_link_options(fuzz_archetype_reader PRIVATE -fsanitize=address,fuzzer)
endif()
