# Compiles through ccache when it is installed: a file compiled before with the same flags, in this
# build folder or another one, is taken from the cache instead. A build without ccache compiles as
# ever. The files compiled with a precompiled header are cached only when ccache is told it may
# ignore the header's defines and time stamps, which the header given by -include keeps safe.
option(MORVANE_CCACHE "Compile through ccache when it is installed" ON)
if(MORVANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(MORVANE_CCACHE_PROGRAM ccache)
  if(MORVANE_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${MORVANE_CCACHE_PROGRAM})
  endif()
endif()
# A launcher given by the builder as plain ccache gets the same setting.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  find_program(MORVANE_ENV_PROGRAM env REQUIRED)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${MORVANE_ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
