# `hearth autoplay --level N`: the level played from an empty data folder,
# through the main menu and level selection, to its complete panel and back
# to level selection. One line a level, for each level whose chain the
# autoplay can finish; the test's name carries the level (autoplay.level07).
function(hearth_autoplay_level level)
  string(LENGTH "${level}" digits)
  set(name ${level})
  if(digits EQUAL 1)
    set(name 0${level})
  endif()
  add_test(NAME autoplay.level${name} COMMAND $<TARGET_FILE:hearth> autoplay --level ${level})
  set_tests_properties(autoplay.level${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "^level ${level}: completed in [0-9.]+ s \\([0-9]+ frames\\)\n$")
endfunction()

hearth_autoplay_level(0)
hearth_autoplay_level(1)
hearth_autoplay_level(2)
hearth_autoplay_level(3)
hearth_autoplay_level(4)
hearth_autoplay_level(5)
hearth_autoplay_level(6)
hearth_autoplay_level(7)
hearth_autoplay_level(8)
hearth_autoplay_level(9)
hearth_autoplay_level(10)
hearth_autoplay_level(11)
hearth_autoplay_level(12)
hearth_autoplay_level(13)
hearth_autoplay_level(17)
hearth_autoplay_level(18)
