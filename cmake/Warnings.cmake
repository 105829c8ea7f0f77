# Warnings stay at zero: every target of the project gets them through this helper.
function(pelora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wnull-dereference -Wimplicit-fallthrough)
  if(DEFINED ENV{CI} OR PELORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
