# Shared by the Linux cross toolchain files: the including file sets orbigrid_triple (the
# Debian cross compiler's prefix) and orbigrid_qemu (the qemu-user-static binary). Programs
# built for the target run under qemu, with the target's libraries from /usr/<triple>.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${orbigrid_triple}-gcc)
set(CMAKE_CXX_COMPILER ${orbigrid_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${orbigrid_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${orbigrid_qemu} -L /usr/${orbigrid_triple})
