# Every outside library comes from Debian's packages (scripts/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Nothing links Svg: the app draws its SVG assets through Qt's SVG image-format plug-in, which
# loads the library where a drawing is first needed. Finding it checks the plug-in's package.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Svg Test)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
# spdlog and {fmt} from their headers only: their code is compiled into the shared code's static
# library (libs/vqx_common/src/log/spdlog_library.cpp and fmt_library.cpp), so nothing loads
# Debian's shared builds of them.
add_library(Spdlog::Spdlog INTERFACE IMPORTED)
set_target_properties(Spdlog::Spdlog PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_COMPILED_LIB;SPDLOG_FMT_EXTERNAL"
  INTERFACE_LINK_LIBRARIES Threads::Threads)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# libsodium links from its static archive (Debian builds it position-independent): the app and the
# core each take in only the parts they call, placed beside their own start-up code, where the
# shared library would be mapped, relocated and largely paged in at every start.
find_library(SODIUM_STATIC_LIBRARY NAMES libsodium.a HINTS ${SODIUM_LIBRARY_DIRS} REQUIRED)
add_library(Sodium::Sodium STATIC IMPORTED)
set_target_properties(Sodium::Sodium PROPERTIES IMPORTED_LOCATION ${SODIUM_STATIC_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES "${SODIUM_INCLUDE_DIRS}" INTERFACE_LINK_LIBRARIES Threads::Threads)
pkg_check_modules(GCRYPT REQUIRED IMPORTED_TARGET libgcrypt)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
# toml++ from its headers only: its code is compiled into the shared code's static library
# (libs/vqx_common/src/config/toml_library.cpp), so nothing loads Debian's shared build of it.
add_library(Tomlpp::Tomlpp INTERFACE IMPORTED)
set_target_properties(Tomlpp::Tomlpp PROPERTIES INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=0)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
# The app loads the font configuration ahead of Qt (app/font_warm_up.cpp) where Qt's fonts come
# from fontconfig.
if(UNIX AND NOT APPLE)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
# libzxcvbn ships no pkg-config file. The shared library: the UI that uses it is one, and the
# static archive is not position-independent.
find_path(ZXCVBN_INCLUDE_DIR zxcvbn.h REQUIRED)
find_library(ZXCVBN_SHARED_LIBRARY NAMES libzxcvbn.so zxcvbn REQUIRED)
add_library(zxcvbn::zxcvbn UNKNOWN IMPORTED)
set_target_properties(zxcvbn::zxcvbn PROPERTIES IMPORTED_LOCATION ${ZXCVBN_SHARED_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ZXCVBN_INCLUDE_DIR})
# The name the dynamic loader knows a shared library by (its soname; the file's own name when it
# has none), for the libraries the UI opens where a feature first needs them (base/shared_library.h).
function(marovane_library_soname out library)
  get_filename_component(real ${library} REALPATH)
  get_filename_component(name ${real} NAME)
  if(CMAKE_READELF)
    execute_process(COMMAND ${CMAKE_READELF} -d ${real} OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(dynamic MATCHES "Library soname: \\[([^]]+)\\]")
      set(name ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()
marovane_library_soname(ZXCVBN_SONAME ${ZXCVBN_SHARED_LIBRARY})
find_library(QRENCODE_SHARED_LIBRARY NAMES qrencode HINTS ${QRENCODE_LIBRARY_DIRS} REQUIRED)
marovane_library_soname(QRENCODE_SONAME ${QRENCODE_SHARED_LIBRARY})
# The WebRTC transport runs on GStreamer's webrtcbin. Its own library, libgstwebrtc-1.0, comes
# without headers here (their Debian package pulls a computer-vision stack), so it is found by
# its file name and its few functions are declared by the transport.
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-sdp-1.0)
find_library(GST_WEBRTC_LIBRARY NAMES gstwebrtc-1.0 libgstwebrtc-1.0.so.0 REQUIRED)
add_library(GstWebRtc::GstWebRtc UNKNOWN IMPORTED)
set_target_properties(GstWebRtc::GstWebRtc PROPERTIES IMPORTED_LOCATION ${GST_WEBRTC_LIBRARY})
