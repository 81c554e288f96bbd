# A sample branded profile (public values only), used to build and check the branded start.
# Use: cmake -C src/orlena_brand/profiles/sample_branded.cmake ...
set(MAROVANE_BRAND_BRANDED ON CACHE BOOL "")
set(MAROVANE_BRAND_APP_NAME "Orlena Remote Desktop" CACHE STRING "")
set(MAROVANE_BRAND_HOST "rs.orlena-net.com" CACHE STRING "")
set(MAROVANE_BRAND_SERVER_KEY "YDOtwea4RA3fqrStScJKIePntPHp0Zg7kw6oGlUrHjY=" CACHE STRING "")
