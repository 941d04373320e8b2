# cmake -DDOMAIN=<maker's domain> -DEXPECTED=<application id> -P app-id.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/AppId.cmake)
velkor_app_id(id "${DOMAIN}")
if(NOT id STREQUAL EXPECTED)
    message(FATAL_ERROR "\"${DOMAIN}\" gave \"${id}\", expected \"${EXPECTED}\"")
endif()
