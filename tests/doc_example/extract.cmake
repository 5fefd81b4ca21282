# Takes the "Adding a screen" example out of docs/hacking.md and applies it to copies of the
# hub's two files, as a developer following the page would. Every text stays a quoted string:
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

# doc_example_extract(DOC SOURCE_DIR OUT_DIR PROBLEM_VAR): writes into OUT_DIR
#   screens/hub/coming_soon_screen.{h,cpp}, screens/hub/level_screen.{h,cpp} (the hub with the
#   hook), coming_soon_test.cpp (the game test), scripts/coming_soon.script and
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
  if(NOT count EQUAL 6)
    set(${problem_var} "\"Adding a screen\" has ${count} code blocks; the example is six (the header, the \
source, the hub hook, the game test, the script, the end-to-end test)" PARENT_SCOPE)
    return()
  endif()

  # The hub hook: includes, the touch line, the timer, parted by "..." lines.
  string(FIND "${block2}" "\n...\n" cut)
  if(NOT cut EQUAL -1)
    math(EXPR cut "${cut} + 1")
    string(SUBSTRING "${block2}" 0 ${cut} hook_includes)
    math(EXPR cut "${cut} + 4")
    string(SUBSTRING "${block2}" ${cut} -1 hook_rest)
    string(FIND "${hook_rest}" "\n...\n" cut)
  endif()
  if(cut EQUAL -1)
    set(${problem_var} "the hub hook is not includes, \"...\", the touch line, \"...\", the timer" PARENT_SCOPE)
    return()
  endif()
  math(EXPR cut "${cut} + 1")
  string(SUBSTRING "${hook_rest}" 0 ${cut} hook_touch)
  math(EXPR cut "${cut} + 4")
  string(SUBSTRING "${hook_rest}" ${cut} -1 hook_timer)
  # The timer's declaration is named in the text before the hook.
  string(REGEX MATCH "`(void [A-Za-z_]+\\(float dt\\);)`" declaration "${section}")
  if(NOT declaration)
    set(${problem_var} "the text names no `void NAME(float dt);` for the hub's header" PARENT_SCOPE)
    return()
  endif()

  file(READ "${source}/screens/hub/level_screen.cpp" hub_cpp)
  file(READ "${source}/screens/hub/level_screen.h" hub_h)
  doc_example_insert(hub_cpp "#include \"screens/hub/level_screen.h\"\n" "${hook_includes}"
                     level_screen.cpp)
  doc_example_insert(hub_cpp "tile_tap(1, &level_screen::spa_replace);\n" "${hook_touch}"
                     level_screen.cpp)
  doc_example_insert(hub_h "  void spa_replace(float dt);\n" "  ${CMAKE_MATCH_1}\n" level_screen.h)
  if(problem)
    set(${problem_var} "${problem}" PARENT_SCOPE)
    return()
  endif()

  doc_example_write("${out}/screens/hub/coming_soon_screen.h" "${block0}")
  doc_example_write("${out}/screens/hub/coming_soon_screen.cpp" "${block1}")
  doc_example_write("${out}/screens/hub/level_screen.cpp" "${hub_cpp}\n${hook_timer}")
  doc_example_write("${out}/screens/hub/level_screen.h" "${hub_h}")
  doc_example_write("${out}/coming_soon_test.cpp" "${block3}")
  doc_example_write("${out}/scripts/coming_soon.script" "${block4}")
  doc_example_write("${out}/coming_soon_e2e_test.cpp"
                    "#include \"e2e_support.h\"\n\nnamespace e2e {\nnamespace {\n\n${block5}\n}  // namespace\n}  // namespace e2e\n")
  set(${problem_var} "" PARENT_SCOPE)
endfunction()
