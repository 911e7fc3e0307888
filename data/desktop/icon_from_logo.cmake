# cmake -DLOGO=logo.svg -DICON=cadenzo.svg -P icon_from_logo.cmake
# The desktop icon is the logo without the page it stands on: the tile alone, on a
# transparent ground.
file(READ ${LOGO} svg)
string(REGEX REPLACE "<rect id=\"page\"[^>]*/>\n?" "" icon "${svg}")
if(icon STREQUAL svg)
  message(FATAL_ERROR "${LOGO} has no <rect id=\"page\" .../> to leave out")
endif()
file(WRITE ${ICON} "${icon}")
