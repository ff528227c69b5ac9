# cmake -DURL=ADDRESS -P check_maker_url.cmake: the configure-time check of one address.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/MakerUrl.cmake)
koravel_check_maker_url("${URL}")
message(STATUS "accepted")
