# One warning list for all of our own targets: lumnika_warnings(<target>).
function(lumnika_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
  if(LUMNIKA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
