# The simulation's built-in fonts: "<name>|<glyphmold create arguments>[|<enable
# commands>]". The C file of <name> defines GUI_Font<name>. Without enable commands a font
# holds 0x20-0x7E and 0xA0-0xFF.
set(SIM_FONT_SPECS
  "13_1|DejaVu Sans,REGULAR,13,STD,UC16"
  "16_1|DejaVu Sans,REGULAR,16,STD,UC16"
  "16B_1|DejaVu Sans,BOLD,16,STD,UC16"
  "20_1|DejaVu Sans,REGULAR,20,STD,UC16"
  "16_AA4|DejaVu Sans,REGULAR,16,AA4,UC16"
  "16_EXT|DejaVu Sans,REGULAR,16,EXT,UC16"
  "16_EXTAA4|DejaVu Sans,REGULAR,16,EXT_AA4,UC16")
set(SIM_FONT_ENABLE -enable0-FFFF,0 -enable20-7E,1 -enableA0-FF,1)

# Fonts only the host tests compile, for the remaining font types and Shift JIS.
set(SIM_TEST_FONT_SPECS
  "T13_AA2|DejaVu Sans,REGULAR,13,AA2,UC16"
  "T13_EXTAA2|DejaVu Sans,REGULAR,13,EXT_AA2,UC16"
  "T13_EXTFRM|DejaVu Sans,REGULAR,13,EXT_FRM,UC16"
  "T13_SJIS|DejaVu Sans,REGULAR,13,STD,JIS|-enable0-FFFF,0 -enable20-7E,1 -enable839F-83D6,1 -enable8440-8491,1")

# Splits a spec into name, create arguments and the enable commands (a list).
macro(_sim_font_spec spec)
  string(REPLACE "|" ";" _parts "${spec}")
  list(GET _parts 0 name)
  list(GET _parts 1 args)
  list(LENGTH _parts _n)
  if(_n GREATER 2)
    list(GET _parts 2 _enable)
    separate_arguments(enable UNIX_COMMAND "${_enable}")
  else()
    set(enable ${SIM_FONT_ENABLE})
  endif()
endmacro()

# sim_add_fonts(<target> <specs variable> [TEST]): adds the fonts to the target's sources.
# With the glyphmold target (host builds) they are generated into the build folder at
# build time; cross builds, which cannot run glyphmold, compile the copies committed
# beside this file, which a host test keeps equal to what glyphmold writes. TEST fonts
# have no committed copies: without glyphmold they are left out and the function sets
# SIM_TEST_FONTS_GENERATED to OFF in the caller.
function(sim_add_fonts target specs)
  cmake_parse_arguments(F "TEST" "" "" ${ARGN})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/fonts")
  file(MAKE_DIRECTORY "${dir}")
  set(generate OFF)
  if(TARGET glyphmold)
    find_file(SIM_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
              /usr/share/fonts/TTF /usr/share/fonts/dejavu)
    if(SIM_DEJAVU_SANS)
      set(generate ON)
    else()
      message(WARNING "DejaVu Sans not found (fonts-dejavu-core): the simulation compiles "
                      "its committed fonts instead of generating them")
    endif()
  endif()
  if(F_TEST)
    set(SIM_TEST_FONTS_GENERATED ${generate} PARENT_SCOPE)
    if(NOT generate)
      return()
    endif()
  endif()
  foreach(spec IN LISTS ${specs})
    _sim_font_spec("${spec}")
    if(generate)
      set(out "${dir}/${name}.c")
      add_custom_command(OUTPUT "${out}"
        # A sanitizer build's glyphmold: fontconfig's cache lives until exit on purpose.
        COMMAND ${CMAKE_COMMAND} -E env "GLYPHMOLD_SETTINGS=${dir}/glyphmold.ini"
                "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp"
                $<TARGET_FILE:glyphmold> "-create${args}" ${enable}
                "-saveas${name}.c,C" -exit
        WORKING_DIRECTORY "${dir}"
        DEPENDS glyphmold "${CMAKE_CURRENT_SOURCE_DIR}/fonts/Fonts.cmake"
        COMMENT "glyphmold: GUI_Font${name}"
        VERBATIM)
    else()
      set(out "${CMAKE_CURRENT_SOURCE_DIR}/fonts/${name}.c")
    endif()
    target_sources(${target} PRIVATE "${out}")
    list(APPEND generated "${out}")
  endforeach()
  if(generate AND NOT F_TEST AND NOT TARGET sim_fonts_update)
    # Refreshes the committed copies after a change of glyphmold or of the list.
    add_custom_target(sim_fonts_update
      COMMAND ${CMAKE_COMMAND} -E copy ${generated} "${CMAKE_CURRENT_SOURCE_DIR}/fonts"
      DEPENDS ${generated}
      COMMENT "Copying the generated fonts to GUI/Sim/fonts")
  endif()
endfunction()

# sim_write_font_specs(<header> <specs variable>...): the font lists as a C++ table for
# tests that rebuild the fonts' model with the same command line.
function(sim_write_font_specs header)
  set(text "// Generated from GUI/Sim/fonts/Fonts.cmake.\n#pragma once\n")
  string(APPEND text "struct SimFontSpec { const char *name; const char *create; const char *enable[8]; };\n")
  string(APPEND text "static const SimFontSpec kSimFontSpecs[] = {\n")
  foreach(specs IN LISTS ARGN)
    foreach(spec IN LISTS ${specs})
      _sim_font_spec("${spec}")
      string(APPEND text "  {\"${name}\", \"${args}\", {")
      foreach(e IN LISTS enable)
        string(APPEND text "\"${e}\", ")
      endforeach()
      string(APPEND text "}},\n")
    endforeach()
  endforeach()
  string(APPEND text "};\n")
  file(CONFIGURE OUTPUT "${header}" CONTENT "${text}")
endfunction()
