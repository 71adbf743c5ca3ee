# Shared by the Linux cross toolchain files: the including file sets orbigrid_triple (the
# Debian cross compiler's prefix) and orbigrid_qemu (qemu-user's name for the processor, such
# as qemu-aarch64). Programs built for the target run under that emulator, with the target's
# libraries from /usr/<triple>: qemu-aarch64-static as Debian 12 and 13 name it, or
# qemu-aarch64 as unstable's qemu-user-binfmt does. Without either the build cannot run what it
# builds: it writes the add-on's model with orbigrid built for the build machine, and builds no
# tests unless asked.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${orbigrid_triple}-gcc)
set(CMAKE_CXX_COMPILER ${orbigrid_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${orbigrid_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Said once in each configure (CMake reads a toolchain file more than once).
get_property(orbigrid_qemu_announced GLOBAL PROPERTY orbigrid_qemu_announced)
set_property(GLOBAL PROPERTY orbigrid_qemu_announced ON)
find_program(ORBIGRID_QEMU NAMES ${orbigrid_qemu}-static ${orbigrid_qemu}
  DOC "The qemu-user emulator that runs the target's programs")
if(ORBIGRID_QEMU)
  # The target's C library from /usr/<triple> alone: where the same processor's Debian packages
  # are installed too (libc6:arm64, say), the loader would otherwise take libc.so.6 from them
  # through the machine's ld.so.cache, another version than its own, and the programs it runs
  # hang in fork().
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBIGRID_QEMU} -L /usr/${orbigrid_triple}
    -E LD_LIBRARY_PATH=/usr/${orbigrid_triple}/lib)
  if(NOT orbigrid_qemu_announced)
    message(STATUS "Emulator for ${orbigrid_triple}: ${ORBIGRID_QEMU}")
  endif()
elseif(NOT orbigrid_qemu_announced)
  message(STATUS "Emulator for ${orbigrid_triple}: none (neither ${orbigrid_qemu}-static nor "
    "${orbigrid_qemu} found): orbigrid built for the build machine writes the add-on's model, "
    "and no tests are built unless asked")
endif()
