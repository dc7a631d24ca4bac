# Gives a test target what tests/simgpu/SimulatedCardFolder.h needs: the built simulated card and the folder of
# card descriptions. Use from any tests/<subsystem>/CMakeLists.txt:
#   include(${PROJECT_SOURCE_DIR}/tests/simgpu/SimulatedCard.cmake)
#   zentrovia_use_simulated_card(my_tests)
function(zentrovia_use_simulated_card target)
    add_dependencies(${target} zentrovia-simgpu)
    target_compile_definitions(${target} PRIVATE
        SIMGPU_LIBRARY="$<TARGET_FILE:zentrovia-simgpu>"
        SIMGPU_CARDS="${PROJECT_SOURCE_DIR}/tests/cards")
endfunction()
