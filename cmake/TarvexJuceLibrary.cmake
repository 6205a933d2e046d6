# tarvex_add_juce_library(<target> MODULES <JUCE module target>... [DEFINITIONS <definition>...]
#                         [UNSHARED_INCLUDES <folder>...]):
# a static library that compiles JUCE's modules once for every target that links it. The modules
# are linked privately, so that no user compiles them again; their include folders and definitions
# (with DEFINITIONS) are handed on as the library's own, without UNSHARED_INCLUDES, folders that only
# the modules' own sources read (the VST2 interface).
function(tarvex_add_juce_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;DEFINITIONS;UNSHARED_INCLUDES")
    add_library(${target} STATIC)
    target_link_libraries(${target} PRIVATE ${arg_MODULES})
    target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})

    set(handed_on "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    foreach(folder IN LISTS arg_UNSHARED_INCLUDES)
        set(handed_on "$<FILTER:${handed_on},EXCLUDE,^${folder}$>")
    endforeach()
    target_include_directories(${target} INTERFACE ${handed_on})
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PUBLIC
        tarvex_juce_settings
        tarvex_system_libraries
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
endfunction()
