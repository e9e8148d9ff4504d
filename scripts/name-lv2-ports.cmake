# Names the LV2 bundle's audio outputs after their buses, as the VST3 names them ("Bass Drum L"
# rather than "Audio Out 3"). The framework's Turtle writer numbers the ports but declares each bus
# as a named port group; this reads those names back from the same file and puts them on the ports.
# Usage: cmake -DTTL=<bundle>/dsp.ttl -P name-lv2-ports.cmake   (nothing to do when already named)
if(NOT EXISTS "${TTL}")
  message(FATAL_ERROR "no such file: ${TTL}")
endif()
file(READ "${TTL}" ttl)
# Semicolons would split the matches below into list items: they stand aside meanwhile.
string(REPLACE ";" "<semicolon>" ttl "${ttl}")

string(REGEX MATCHALL "plug:output_group_[0-9]+[\t\n ]+a pg:OutputGroup <semicolon>[\t\n ]+lv2:name \"[^\"]*\"" groups "${ttl}")
foreach(group IN LISTS groups)
  string(REGEX MATCH "output_group_([0-9]+)" unused "${group}")
  set(number "${CMAKE_MATCH_1}")
  string(REGEX MATCH "lv2:name \"([^\"]*)\"" unused "${group}")
  set(groupName_${number} "${CMAKE_MATCH_1}")
endforeach()

set(sideOf_left "L")
set(sideOf_right "R")
string(REGEX MATCHALL "lv2:name \"Audio Out [0-9]+\" <semicolon>[\t\n ]+pg:group plug:output_group_[0-9]+ <semicolon>[\t\n ]+lv2:designation <[^>#]*#(left|right)>" ports "${ttl}")
foreach(port IN LISTS ports)
  string(REGEX MATCH "output_group_([0-9]+)" unused "${port}")
  set(number "${CMAKE_MATCH_1}")
  string(REGEX MATCH "#(left|right)>" unused "${port}")
  set(side "${CMAKE_MATCH_1}")
  if(NOT DEFINED groupName_${number})
    message(FATAL_ERROR "${TTL}: port group ${number} has no name")
  endif()
  string(REGEX REPLACE "lv2:name \"Audio Out [0-9]+\"" "lv2:name \"${groupName_${number}} ${sideOf_${side}}\"" named "${port}")
  string(REPLACE "${port}" "${named}" ttl "${ttl}")
endforeach()

string(REPLACE "<semicolon>" ";" ttl "${ttl}")
file(WRITE "${TTL}.new" "${ttl}")
file(RENAME "${TTL}.new" "${TTL}")
