# The sites the program opens and the item code of its timed pages are cache variables, so that a
# distributor can point a build at real sites: cmake -DMORVANE_PANEL_SITE=https://panel.example.org
set(MORVANE_PANEL_SITE "https://panel.morvane.example" CACHE STRING
  "Site of the web panel's page /morvane.htm (scheme and host, no slash at the end)")
set(MORVANE_PARTNER_SITE "https://www.partner.example" CACHE STRING
  "Partner site of the first hourly page /default.asp (scheme and host, no slash at the end)")
set(MORVANE_MAKER_SITE "https://www.morvane.example" CACHE STRING
  "Maker's site of the side panel's link and two hourly pages (scheme and host, no slash at the end)")
set(MORVANE_ITEM_CODE "204-3381-17" CACHE STRING
  "Item code of the hourly pages: three groups of digits joined by hyphens")

# Writes web/addresses.h from the cache into <folder>/web/ and checks each value first: the program
# appends its paths to a site as they stand, and the values become C++ string literals, so nothing
# outside an address's own characters may get through.
function(morvane_write_addresses folder)
  set(host "([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])")
  foreach(site MORVANE_PANEL_SITE MORVANE_PARTNER_SITE MORVANE_MAKER_SITE)
    if(NOT "${${site}}" MATCHES "^https?://${host}(:[0-9]+)?(/[A-Za-z0-9._~-]+)*$")
      message(FATAL_ERROR "${site} is \"${${site}}\"; it must be an http or https address of a "
        "site, such as https://www.example.org or http://127.0.0.1:8080/morvane, with no slash, "
        "query or quote at the end")
    endif()
  endforeach()
  if(NOT "${MORVANE_ITEM_CODE}" MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
    message(FATAL_ERROR "MORVANE_ITEM_CODE is \"${MORVANE_ITEM_CODE}\"; it must be three groups "
      "of digits joined by hyphens, such as 204-3381-17")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../web/addresses.h.in ${folder}/web/addresses.h
    @ONLY)
endfunction()
