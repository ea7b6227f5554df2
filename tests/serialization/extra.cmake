# The libFuzzer target for the archetype reader needs clang: tools/fuzz-archetype-reader.sh
# (run by tools/run-tests.sh after the tests) configures a clang build of its own with
# VORINE_FUZZ on and builds only this target there. The reader's sources are instrumented
# (AddressSanitizer and coverage), with the property forms that physics, particles and ui
# register for their types; the rest of the engine is compiled plainly, to keep the build short.
option(VORINE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(VORINE_FUZZ)
  set(fuzz_flags -O1 -fno-omit-frame-pointer -fsanitize=address,fuzzer-no-link)
  file(GLOB fuzz_instrumented ${CMAKE_SOURCE_DIR}/source/serialization/*.cpp)
  list(APPEND fuzz_instrumented ${CMAKE_SOURCE_DIR}/source/physics/ColliderComponent.cpp
    ${CMAKE_SOURCE_DIR}/source/particles/ParticleEffect.cpp ${CMAKE_SOURCE_DIR}/source/ui/MenuAction.cpp)
  set_source_files_properties(${fuzz_instrumented} DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES COMPILE_OPTIONS "${fuzz_flags}")
  add_executable(fuzz_archetype_reader
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/ArchetypeReaderFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestTypes.cpp)
  target_compile_options(fuzz_archetype_reader PRIVATE ${fuzz_flags})
  target_include_directories(fuzz_archetype_reader PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(fuzz_archetype_reader PRIVATE vorine_engine)
  target_link_options(fuzz_archetype_reader PRIVATE -fsanitize=address,fuzzer)
endif()
