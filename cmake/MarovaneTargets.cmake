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
