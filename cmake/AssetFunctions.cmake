# Images, fonts and texts as generated C files of a firmware target.
#
#   target_asset_image(<target> <image> [FORMAT <format>] [NAME <identifier>]
#                      [CONVERT <step>...] [PREVIEW])
#     <format>: a number of pixmold's -saveas, or the bitmap's drawing method without
#     GUI_DRAW_ (BMP565, RLE8, BMPM8888I, ...), or 1BPP 2BPP 4BPP 8BPP for palette images,
#     or BOTH for both 32-bit variants (default: follows from the image).
#     Steps, in order: BESTPALETTE, TRANSPALETTE, BW, GRAY4, GRAY16, GRAY64, GRAY256,
#     REDUCE <colours>, SCALE <width[%]> <height>, FLIPH, FLIPV, ROTATE90CW, ROTATE90CCW,
#     ROTATE180. The bitmap is bm<identifier> (default: the image's base name). PREVIEW also
#     writes <identifier>.png: the bitmap as the target draws it, over a checkerboard.
#
#   target_asset_font(<target> NAME <name> (FILE <font file> | FAMILY <installed family>)
#                     HEIGHT <pixels> [STYLE REGULAR] [TYPE EXT] [ENCODING UC16]
#                     [METHOD OS] [RANGES <first-last>...] [PATTERN <pattern file>]
#                     [FORMAT C|SIF|XBF] [SHEET])
#     A FILE ending in .bdf is a bitmap font read as it is (HEIGHT, STYLE, TYPE, ENCODING
#     and METHOD do not apply); other files are TrueType or OpenType (<path>:<index> picks a
#     face of a collection).
#     Ranges are hexadecimal (20-7E). With RANGES or PATTERN only those characters are kept,
#     otherwise glyphmold's default set. The C font is GUI_Font<name>; SIF and XBF files are
#     built with the target but not compiled. SHEET also writes <name>_sheet.png, a picture
#     of the enabled characters with their codes.
#
#   target_asset_texts(<target> <UTF-8 file>...)
#     Each file becomes <base>.c with one C string literal per line, for #include inside an
#     initialiser; its folder is added to the target's include path.
#
# A step re-runs only when its input or the program changes, and a failed conversion fails
# the build with the program's message. The programs are the targets AssetToolchain::pixmold,
# AssetToolchain::glyphmold and AssetToolchain::textmold; generated C files compile against
# AssetToolchain::gui_include.
set(ASSET_RUN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/AssetRun.cmake")

set(_ASSET_FORMATS 1BPP=1 2BPP=2 4BPP=4 8BPP=5 RLE4=6 RLE8=7 BMP565=8 BMPM565=9 BMP555=10
    BMPM555=11 RLE16=12 RLEM16=13 RLE32=15 BMP8888=16 BMP24=17 RLEALPHA=18 BMP444_12=19
    BMPM444_12=20 BMP444_12_1=21 BMPM444_12_1=22 BMP444_16=23 BMPM444_16=24 BMPA555=25
    BMPAM555=26 BMPA565=27 BMPAM565=28 BMPM8888I=29 BOTH=99)
set(_ASSET_STEPS BESTPALETTE=convertintobestpalette TRANSPALETTE=convertintotranspalette
    BW=convertintobw GRAY4=convertintogray4 GRAY16=convertintogray16 GRAY64=convertintogray64
    GRAY256=convertintogray256 FLIPH=fliph FLIPV=flipv ROTATE90CW=rotate90cw
    ROTATE90CCW=rotate90ccw ROTATE180=rotate180)

function(_asset_lookup table key out)
  foreach(pair IN LISTS ${table})
    string(REPLACE "=" ";" kv "${pair}")
    list(GET kv 0 k)
    if(k STREQUAL key)
      list(GET kv 1 v)
      set(${out} "${v}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The folder of a target's generated files and the link to the core's headers.
function(_asset_prepare target outvar)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "asset functions: ${target} is not a target")
  endif()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/assets/${target}")
  file(MAKE_DIRECTORY "${dir}")
  get_property(linked TARGET ${target} PROPERTY _ASSET_GUI_LINKED)
  if(NOT linked)
    target_link_libraries(${target} PUBLIC AssetToolchain::gui_include)
    set_property(TARGET ${target} PROPERTY _ASSET_GUI_LINKED TRUE)
  endif()
  set(${outvar} "${dir}" PARENT_SCOPE)
endfunction()

# One build step: the program through AssetRun.cmake.
function(_asset_step tool output comment)
  cmake_parse_arguments(S "" "COPY_FROM;COPY_TO" "DEPENDS;ARGS;ALSO" ${ARGN})
  get_filename_component(name "${output}" NAME)
  set(copy "")
  if(S_COPY_FROM)
    set(copy "-DCOPY_FROM=${S_COPY_FROM}" "-DCOPY_TO=${S_COPY_TO}")
  endif()
  add_custom_command(OUTPUT "${output}" ${S_ALSO}
    COMMAND "${CMAKE_COMMAND}" "-DTOOL=$<TARGET_FILE:AssetToolchain::${tool}>"
            "-DWORK=${output}.work" "-DOUTPUT=${output}" ${copy}
            -P "${ASSET_RUN_SCRIPT}" -- ${S_ARGS}
    DEPENDS ${S_DEPENDS} "$<TARGET_FILE:AssetToolchain::${tool}>" "${ASSET_RUN_SCRIPT}"
    COMMENT "${comment}"
    VERBATIM)
endfunction()

function(target_asset_image target image)
  cmake_parse_arguments(A "PREVIEW" "FORMAT;NAME" "CONVERT" ${ARGN})
  _asset_prepare(${target} dir)
  get_filename_component(image "${image}" ABSOLUTE)
  if(NOT A_NAME)
    get_filename_component(A_NAME "${image}" NAME_WE)
  endif()
  set(args "${image}")
  set(steps ${A_CONVERT})
  while(steps)
    list(POP_FRONT steps step)
    _asset_lookup(_ASSET_STEPS "${step}" cmd)
    if(cmd)
      list(APPEND args "-${cmd}")
    elseif(step STREQUAL "REDUCE")
      list(POP_FRONT steps n)
      list(APPEND args "-reducecolors${n}")
    elseif(step STREQUAL "SCALE")
      list(POP_FRONT steps w h)
      list(APPEND args "-scale${w},${h}")
    else()
      message(FATAL_ERROR "target_asset_image: unknown CONVERT step '${step}'")
    endif()
  endwhile()
  set(format "")
  if(DEFINED A_FORMAT)
    set(format "${A_FORMAT}")
    if(NOT format MATCHES "^[0-9]+$")
      _asset_lookup(_ASSET_FORMATS "${A_FORMAT}" format)
      if(NOT format)
        message(FATAL_ERROR "target_asset_image: unknown FORMAT '${A_FORMAT}'")
      endif()
    endif()
    set(format ",${format}")
  endif()
  set(out "${dir}/${A_NAME}.c")
  list(APPEND args "-saveas${out},1${format}")
  set(also "")
  if(A_PREVIEW)
    set(also "${dir}/${A_NAME}.png")
    list(APPEND args "-preview${also}${format}")
  endif()
  list(APPEND args -exit)
  get_filename_component(shown "${image}" NAME)
  _asset_step(pixmold "${out}" "Converting image ${shown} to ${A_NAME}.c"
              DEPENDS "${image}" ARGS ${args} ALSO ${also})
  target_sources(${target} PRIVATE "${out}")
endfunction()

function(target_asset_font target)
  cmake_parse_arguments(A "SHEET" "NAME;FILE;FAMILY;HEIGHT;STYLE;TYPE;ENCODING;METHOD;PATTERN;FORMAT"
                        "RANGES" ${ARGN})
  set(bdf FALSE)
  if(A_FILE MATCHES "\\.[bB][dD][fF]$")
    set(bdf TRUE)
  endif()
  if(NOT A_NAME OR (NOT A_HEIGHT AND NOT bdf) OR (NOT A_FILE AND NOT A_FAMILY))
    message(FATAL_ERROR "target_asset_font: NAME, HEIGHT and FILE or FAMILY are needed")
  endif()
  _asset_prepare(${target} dir)
  foreach(opt STYLE TYPE ENCODING FORMAT)
    set(default_STYLE REGULAR)
    set(default_TYPE EXT)
    set(default_ENCODING UC16)
    set(default_FORMAT C)
    if(NOT A_${opt})
      set(A_${opt} "${default_${opt}}")
    endif()
  endforeach()
  set(depends "")
  set(face "${A_FAMILY}")
  if(A_FILE)
    get_filename_component(face "${A_FILE}" ABSOLUTE)
    list(APPEND depends "${face}")
  endif()
  string(TOLOWER "${A_FORMAT}" ext)
  set(out "${dir}/${A_NAME}.${ext}")
  if(bdf)
    # A bitmap font is read as it is. A leading '/' would make it a command, so the path
    # is given relative to the step's working folder.
    file(RELATIVE_PATH args "${out}.work" "${face}")
  else()
    set(args "-create${face},${A_STYLE},${A_HEIGHT},${A_TYPE},${A_ENCODING}")
    if(A_METHOD)
      string(APPEND args ",${A_METHOD}")
    endif()
  endif()
  if(A_RANGES OR A_PATTERN)
    list(APPEND args "-enable0-FFFF,0")
  endif()
  foreach(r IN LISTS A_RANGES)
    list(APPEND args "-enable${r},1")
  endforeach()
  if(A_PATTERN)
    get_filename_component(pattern "${A_PATTERN}" ABSOLUTE)
    list(APPEND args "-readpattern${pattern}")
    list(APPEND depends "${pattern}")
  endif()
  list(APPEND args "-saveas${out},${A_FORMAT}")
  set(also "")
  if(A_SHEET)
    set(also "${dir}/${A_NAME}_sheet.png")
    list(APPEND args "-preview${also}")
  endif()
  list(APPEND args -exit)
  _asset_step(glyphmold "${out}" "Creating font ${A_NAME}.${ext}" DEPENDS ${depends} ARGS ${args}
              ALSO ${also})
  if(NOT A_FORMAT STREQUAL "C")
    set_source_files_properties("${out}" PROPERTIES HEADER_FILE_ONLY TRUE)
  endif()
  target_sources(${target} PRIVATE "${out}")
endfunction()

function(target_asset_texts target)
  _asset_prepare(${target} dir)
  foreach(text IN LISTS ARGN)
    get_filename_component(text "${text}" ABSOLUTE)
    get_filename_component(base "${text}" NAME_WE)
    get_filename_component(shown "${text}" NAME)
    # textmold writes beside its input, so it works on a copy in the build folder.
    set(copy "${dir}/${base}.txt")
    set(out "${dir}/${base}.c")
    _asset_step(textmold "${out}" "Converting text ${shown} to ${base}.c"
                COPY_FROM "${text}" COPY_TO "${copy}" DEPENDS "${text}" ARGS "${copy}")
    set_source_files_properties("${out}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${out}")
  endforeach()
  target_include_directories(${target} PRIVATE "${dir}")
endfunction()
