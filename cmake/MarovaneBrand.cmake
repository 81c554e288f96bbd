# The brand profile, chosen when the build is configured (see src/orlena_brand). Its values are
# public and some are shared with the servers, so the test servers below libs/ read them too:
# they are declared here, before any folder is added.
#
# The stock product is the default; a branded build sets MAROVANE_BRAND_BRANDED=ON with its app
# name (21 characters), rendezvous host (17 characters) and server key (Base64 of 32 bytes), e.g.
# from a profile file given as -C <profile>.cmake. MAROVANE_CUSTOM_CLIENT_KEY verifies custom.txt
# in either build.
set(MAROVANE_BRAND_BRANDED OFF CACHE BOOL "Apply the brand step at start")
set(MAROVANE_BRAND_APP_NAME "" CACHE STRING "App name of the brand (21 characters)")
set(MAROVANE_BRAND_HOST "" CACHE STRING "Rendezvous host of the brand (17 characters)")
set(MAROVANE_BRAND_SERVER_KEY "" CACHE STRING "Base64 public key of the brand's rendezvous server (44 characters)")
set(MAROVANE_CUSTOM_CLIENT_KEY "" CACHE STRING "Base64 Ed25519 public key that verifies custom.txt (44 characters)")
# The stock value is the domain of the built-in rendezvous host.
set(MAROVANE_BRAND_PUBLIC_DOMAIN "tolbryn.com" CACHE STRING "Domain of the public service's servers")
# The account server used when neither the options nor a rendezvous host name one.
set(MAROVANE_BRAND_API_SERVER "https://api.tolbryn.com" CACHE STRING "Default account-server address")
# The product's web site: the home page's download and release-notes pages, the help links and
# the pricing page of the connection page's status line live below it.
set(MAROVANE_BRAND_WEB_SITE "https://marovane.com" CACHE STRING "The product's web site (https address, no trailing slash)")
# Labels that the servers put in front of what they sign and check; both sides must agree.
set(MAROVANE_KEY_EXCHANGE_PARAMS_LABEL "vqx-kx-par1" CACHE STRING
  "Label of the rendezvous server's signed key-exchange parameters (11 characters)")
set(MAROVANE_SWITCH_GRANT_VERIFIER_LABEL "vqx-switch-verifier-1" CACHE STRING
  "Label of the switch-grant verifier (21 characters)")
set(MAROVANE_SWITCH_GRANT_SIGNING_LABEL "vqx-switch-1" CACHE STRING
  "Label of the signed switch-grant message (12 characters)")

# The stock build's rendezvous server key, used while the option "key" is empty.
set(MAROVANE_STOCK_SERVER_KEY "jVFb9JSF6W+/JDQF7QQr7N2N+xQxs8hNZeMMiscOdSs=")

# NAME:LENGTH pairs of the values whose length the servers or the brand step rely on.
set(_marovane_brand_lengths
  MAROVANE_KEY_EXCHANGE_PARAMS_LABEL:11 MAROVANE_SWITCH_GRANT_VERIFIER_LABEL:21 MAROVANE_SWITCH_GRANT_SIGNING_LABEL:12)
if(MAROVANE_BRAND_BRANDED)
  list(APPEND _marovane_brand_lengths MAROVANE_BRAND_APP_NAME:21 MAROVANE_BRAND_HOST:17 MAROVANE_BRAND_SERVER_KEY:44)
endif()
foreach(pair IN LISTS _marovane_brand_lengths)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 wanted)
  string(LENGTH "${${name}}" length)
  if(NOT length EQUAL wanted)
    message(FATAL_ERROR "${name} must be ${wanted} characters long, not ${length}")
  endif()
endforeach()
foreach(name MAROVANE_BRAND_APP_NAME MAROVANE_BRAND_HOST MAROVANE_BRAND_SERVER_KEY MAROVANE_CUSTOM_CLIENT_KEY
             MAROVANE_BRAND_PUBLIC_DOMAIN MAROVANE_BRAND_API_SERVER MAROVANE_BRAND_WEB_SITE MAROVANE_KEY_EXCHANGE_PARAMS_LABEL
             MAROVANE_SWITCH_GRANT_VERIFIER_LABEL MAROVANE_SWITCH_GRANT_SIGNING_LABEL)
  if("${${name}}" MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${name} must not hold quotation marks or backslashes")
  endif()
endforeach()
if(NOT MAROVANE_BRAND_WEB_SITE MATCHES "^https://[^/ ]+$")
  message(FATAL_ERROR "MAROVANE_BRAND_WEB_SITE must be an https address without a path, not '${MAROVANE_BRAND_WEB_SITE}'")
endif()
if(MAROVANE_BRAND_BRANDED)
  set(MAROVANE_BRAND_BRANDED_CXX true)
  set(MAROVANE_SERVER_KEY_IN_FORCE "${MAROVANE_BRAND_SERVER_KEY}")
else()
  set(MAROVANE_BRAND_BRANDED_CXX false)
  set(MAROVANE_SERVER_KEY_IN_FORCE "${MAROVANE_STOCK_SERVER_KEY}")
endif()

# The brand's web site for the UI, as a generated header (build/generated/brand/web_site.h).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/brand/web_site.h
  CONTENT "#pragma once\n// Generated from MAROVANE_BRAND_WEB_SITE when the build is configured.\n#define MAROVANE_BRAND_WEB_SITE \"${MAROVANE_BRAND_WEB_SITE}\"\n")
