# The folder picker's tests: picker_test.exe starts Pandrel.exe, opens the picker
# with the base folder's "Browse" button and works it through window messages, over
# folders it makes under C:\PickerTest. They need a display (tools/test.sh starts
# Xvfb and exports DISPLAY). Each runs alone: the focus and the button clicks they
# check belong to the foreground window, which another dialog test would take.
add_executable(picker_test
  ${CMAKE_CURRENT_LIST_DIR}/picker_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picker_test.cpp
)
target_link_libraries(picker_test PRIVATE comctl32)
add_dependencies(picker_test Pandrel)

# In the tests' shared prefix; the program path as Windows names it (Z: is the root).
foreach(group layout follow enter open list)
  add_test(NAME pandrel.picker.${group}
    COMMAND picker_test "Z:$<TARGET_FILE:Pandrel>" ${group})
  set_tests_properties(pandrel.picker.${group} PROPERTIES
    ENVIRONMENT "WINEPREFIX=${KESTRAV_WINEPREFIX}"
    RUN_SERIAL TRUE
    TIMEOUT 180)
endforeach()

# Failed creations on removable, network and CD-ROM drives: a prefix of its own
# that has such drives.
add_test(NAME pandrel.picker.drives
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/picker_drives.sh
    $<TARGET_FILE:picker_test> $<TARGET_FILE:Pandrel> ${CMAKE_BINARY_DIR}/picker-drives)
set_tests_properties(pandrel.picker.drives PROPERTIES RUN_SERIAL TRUE TIMEOUT 240)
