# The archetype reader's libFuzzer target (see VORINE_FUZZ in the top CMakeLists.txt).
if(VORINE_FUZZ)
  vorine_add_fuzz_target(fuzz_archetype_reader ${CMAKE_CURRENT_LIST_DIR}/fuzz/ArchetypeReaderFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestTypes.cpp)
endif()
