# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on (fortified functions, a protected stack, a read-only relocation
# table bound at start), for everything the build compiles and links. Only
# the hardening flags are taken: the build type chooses optimisation and
# debugging information, and the flags that name the source folder would
# keep one worktree's compiles from serving another's through ccache.
# Sanitized and fuzzing builds go without: fortified functions hide what the
# sanitizers look for.
if(NOT LUMNIKA_SANITIZE AND NOT LUMNIKA_FUZZ)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                        ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags INCLUDE REGEX
        "^(-D_FORTIFY_SOURCE=.*|-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-Wformat|-Werror=format-security|-Wl,-z,.*)$")
      if(kind STREQUAL LDFLAGS)
        add_link_options(${flags})
      elseif(kind STREQUAL CPPFLAGS)
        # Fortified functions need an optimised build.
        foreach(flag ${flags})
          add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
        endforeach()
      else()
        add_compile_options(${flags})
      endif()
    endforeach()
  endif()
endif()
