# velkor_app_id(<out-var> <domain>)
# The desktop's name for Velkor: the maker's domain reversed, then "velkor"
# (zandor.example.org gives org.example.zandor.velkor). The desktop entry,
# the AppStream metadata and the icon all carry it. Parts of a domain that
# the desktop does not accept in an id are written as the freedesktop
# conventions ask: hyphens as underscores, a leading digit behind an underscore.
function(velkor_app_id out domain)
    string(TOLOWER "${domain}" id)
    string(REPLACE "-" "_" id "${id}")
    string(REPLACE "." ";" parts "${id}")
    list(REVERSE parts)
    list(APPEND parts velkor)
    list(JOIN parts "." id)
    string(REGEX REPLACE "(^|\\.)([0-9])" "\\1_\\2" id "${id}")
    if(NOT id MATCHES "^[a-z_][a-z0-9_]*(\\.[a-z_][a-z0-9_]*)+$")
        message(FATAL_ERROR "The maker's domain \"${domain}\" gives no usable application id (\"${id}\")")
    endif()
    set(${out} "${id}" PARENT_SCOPE)
endfunction()
