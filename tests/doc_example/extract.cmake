# Takes the "Adding a screen" example out of docs/hacking.md and applies it to copies of the
# route table's and the hub's files, as a developer following the page would. Every text stays a quoted string:
# the code's semicolons never meet a CMake list.

# Writes `text` to `path` only when it differs, so that a configure run rebuilds nothing.
function(doc_example_write path text)
  file(WRITE "${path}.new" "${text}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

# Inserts `what` after the first `anchor` in the caller's variable `var`; sets `problem` in the
# caller when the anchor is not there.
function(doc_example_insert var anchor what file)
  string(FIND "${${var}}" "${anchor}" at)
  if(at EQUAL -1)
    set(problem "the hook needs \"${anchor}\" in ${file}, which no longer has it" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${anchor}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${${var}}" 0 ${at} head)
  string(SUBSTRING "${${var}}" ${at} -1 tail)
  set(${var} "${head}${what}${tail}" PARENT_SCOPE)
endfunction()

# Splits the caller's variable `var` at its "..." lines into `n` parts, PREFIX0 to PREFIX<n-1>,
# set in the caller; sets `problem` in the caller when the block has another number of parts.
function(doc_example_parts var n prefix)
  set(rest "${${var}}")
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(FIND "${rest}" "\n...\n" cut)
    if(i EQUAL last)
      if(NOT cut EQUAL -1)
        set(problem "a block of the example has more than ${n} parts" PARENT_SCOPE)
        return()
      endif()
      set(${prefix}${i} "${rest}" PARENT_SCOPE)
    else()
      if(cut EQUAL -1)
        set(problem "a block of the example has fewer than ${n} parts, parted by \"...\" lines" PARENT_SCOPE)
        return()
      endif()
      math(EXPR cut "${cut} + 1")
      string(SUBSTRING "${rest}" 0 ${cut} part)
      set(${prefix}${i} "${part}" PARENT_SCOPE)
      math(EXPR cut "${cut} + 4")
      string(SUBSTRING "${rest}" ${cut} -1 rest)
    endif()
  endforeach()
endfunction()

# doc_example_extract(DOC SOURCE_DIR OUT_DIR PROBLEM_VAR): writes into OUT_DIR
#   screens/hub/coming_soon_screen.{h,cpp}, screens/routes.{h,cpp} (the route table with the
#   new route), screens/hub/level_screen.{h,cpp} (the hub with the hook), coming_soon_test.cpp (the game test), scripts/coming_soon.script and
#   coming_soon_e2e_test.cpp (the end-to-end test, wrapped in its namespace). PROBLEM_VAR is
#   set to what went wrong, or to "".
function(doc_example_extract doc source out problem_var)
  set(problem "")
  file(READ "${doc}" text)
  string(FIND "${text}" "\n## Adding a screen\n" start)
  if(start EQUAL -1)
    set(${problem_var} "it has no \"## Adding a screen\" section" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" ${start} -1 section)
  string(SUBSTRING "${section}" 1 -1 section)
  string(FIND "${section}" "\n## " end)
  if(NOT end EQUAL -1)
    string(SUBSTRING "${section}" 0 ${end} section)
  endif()

  # The fenced blocks, in order.
  set(rest "${section}")
  set(count 0)
  while(TRUE)
    string(FIND "${rest}" "```" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" ${open} -1 rest)
    string(FIND "${rest}" "\n" eol)
    math(EXPR eol "${eol} + 1")
    string(SUBSTRING "${rest}" ${eol} -1 rest)
    string(FIND "${rest}" "```" close)
    if(close EQUAL -1)
      set(${problem_var} "a code block of \"Adding a screen\" is never closed" PARENT_SCOPE)
      return()
    endif()
    string(SUBSTRING "${rest}" 0 ${close} block${count})
    math(EXPR close "${close} + 3")
    string(SUBSTRING "${rest}" ${close} -1 rest)
    math(EXPR count "${count} + 1")
  endwhile()
  if(NOT count EQUAL 7)
    set(${problem_var} "\"Adding a screen\" has ${count} code blocks; the example is seven (the header, \
the source, the route, the hub hook, the game test, the script, the end-to-end test)" PARENT_SCOPE)
    return()
  endif()

  # The route: the id, "...", the include, "...", the row. The hub hook: the touch line, "...",
  # the timer.
  doc_example_parts(block2 3 route)
  doc_example_parts(block3 2 hook)
  if(problem)
    set(${problem_var} "${problem}" PARENT_SCOPE)
    return()
  endif()
  # The timer's declaration is named in the text before the hook.
  string(REGEX MATCH "`(void [A-Za-z_]+\\(float dt\\);)`" declaration "${section}")
  if(NOT declaration)
    set(${problem_var} "the text names no `void NAME(float dt);` for the hub's header" PARENT_SCOPE)
    return()
  endif()

  file(READ "${source}/screens/routes.h" routes_h)
  file(READ "${source}/screens/routes.cpp" routes_cpp)
  file(READ "${source}/screens/hub/level_screen.cpp" hub_cpp)
  file(READ "${source}/screens/hub/level_screen.h" hub_h)
  doc_example_insert(routes_h "  photo_view,  // photo_view_playarea\n" "${route0}" routes.h)
  doc_example_insert(routes_cpp "#include \"screens/routes.h\"\n" "${route1}" routes.cpp)
  doc_example_insert(routes_cpp "    route<photo_view_playarea>(ScreenId::photo_view),\n" "${route2}"
                     routes.cpp)
  doc_example_insert(hub_cpp "tile_tap(1, &level_screen::spa_replace);\n" "${hook0}"
                     level_screen.cpp)
  doc_example_insert(hub_h "  void spa_replace(float dt);\n" "  ${CMAKE_MATCH_1}\n" level_screen.h)
  if(problem)
    set(${problem_var} "${problem}" PARENT_SCOPE)
    return()
  endif()

  doc_example_write("${out}/screens/routes.h" "${routes_h}")
  doc_example_write("${out}/screens/routes.cpp" "${routes_cpp}")
  doc_example_write("${out}/screens/hub/coming_soon_screen.h" "${block0}")
  doc_example_write("${out}/screens/hub/coming_soon_screen.cpp" "${block1}")
  doc_example_write("${out}/screens/hub/level_screen.cpp" "${hub_cpp}\n${hook1}")
  doc_example_write("${out}/screens/hub/level_screen.h" "${hub_h}")
  doc_example_write("${out}/coming_soon_test.cpp" "${block4}")
  doc_example_write("${out}/scripts/coming_soon.script" "${block5}")
  doc_example_write("${out}/coming_soon_e2e_test.cpp"
                    "#include \"e2e_support.h\"\n\nnamespace e2e {\nnamespace {\n\n${block6}\n}  // namespace\n}  // namespace e2e\n")
  set(${problem_var} "" PARENT_SCOPE)
endfunction()
