# Gives a target what tests/ctl/CtlProcess.h needs: the built zentroviactl, the simulated card and the shipped
# settings file. Use from a tests/ or bench/ CMakeLists.txt:
#   include(${PROJECT_SOURCE_DIR}/tests/ctl/CtlInstallation.cmake)
#   zentrovia_use_installed_ctl(my_target)
include(${PROJECT_SOURCE_DIR}/tests/simgpu/SimulatedCard.cmake)
function(zentrovia_use_installed_ctl target)
    zentrovia_use_simulated_card(${target})
    add_dependencies(${target} zentroviactl)
    target_compile_definitions(${target} PRIVATE
        ZENTROVIACTL="$<TARGET_FILE:zentroviactl>"
        SHIPPED_SETTINGS="${PROJECT_SOURCE_DIR}/Zentrovia/Zentrovia.xml")
endfunction()
