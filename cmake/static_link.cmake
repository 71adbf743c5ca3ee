# The programs link as the platform links, dynamically on Linux. With ORBIGRID_STATIC, orbigrid
# is linked statically where the toolchain can: it then starts without loading shared
# libraries, which is most of the time of a run. Not every toolchain can link one: Apple's
# linker cannot at all, and some distributions ship no static C or C++ library unless an
# extra package is installed. So it is tried first.
include(CheckLinkerFlag)

function(orbigrid_choose_link target)
  # The toolchain's or the packager's linker flags may link statically already (the Windows
  # toolchain file does): the configure line then says so.
  separate_arguments(linker_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
  if("-static" IN_LIST linker_flags)
    message(STATUS "orbigrid: static link, because CMAKE_EXE_LINKER_FLAGS give -static")
    return()
  endif()
  set(reason "")
  if(NOT ORBIGRID_STATIC)
    set(reason "ORBIGRID_STATIC is OFF, the default")
  elseif(ORBIGRID_SANITIZE OR ORBIGRID_FUZZ)
    set(reason "the sanitizers need shared libraries")
  elseif(APPLE)
    set(reason "Apple's linker links no static executables")
  elseif(MSVC)
    set(reason "Visual Studio's runtime library is linked as a DLL")
  else()
    check_linker_flag(CXX -static orbigrid_links_static)
    if(NOT orbigrid_links_static)
      set(reason "a test link with -static failed (no static C or C++ library installed)")
    endif()
  endif()

  if(reason STREQUAL "")
    target_link_options(${target} PRIVATE -static)
    message(STATUS "orbigrid: static link, because ORBIGRID_STATIC is ON and a test link with "
      "-static succeeded")
  else()
    message(STATUS "orbigrid: dynamic link, because ${reason}")
  endif()
endfunction()
