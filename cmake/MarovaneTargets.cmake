# Compile settings shared by every target of the project.
add_library(marovane_warnings INTERFACE)
target_compile_options(marovane_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(MAROVANE_WERROR)
  target_compile_options(marovane_warnings INTERFACE -Werror)
endif()
target_compile_features(marovane_warnings INTERFACE cxx_std_20)

# Qt targets build without the keyword macros and without implicit string casts.
add_library(marovane_qt_defaults INTERFACE)
target_compile_definitions(marovane_qt_defaults INTERFACE
  QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)

# Links a library or the app with the functions its start-up runs placed first, in the order `list`
# (one symbol a line, written by scripts/startup-order.sh) names them. Names the build no longer
# has are skipped: a list gone stale only places less. The relative relocations are packed when the
# linker can: start-up then reads a few kilobytes of them instead of 24 bytes for each.
function(marovane_startup_order target list)
  if(MAROVANE_STARTUP_ORDER)
    cmake_path(GET MAROVANE_LLD PARENT_PATH lld_folder)
    # The compiler driver takes the ld.lld of that folder before the one on the PATH.
    target_link_options(${target} PRIVATE -B${lld_folder} -fuse-ld=lld "LINKER:--symbol-ordering-file=${list}"
      LINKER:--no-warn-symbol-ordering)
    if(MAROVANE_LLD_PACKS_RELOCS)
      target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list})
  endif()
endfunction()
