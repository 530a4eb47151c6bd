# Cross build for 64-bit ARM Linux with Debian's cross compiler. The libraries come from a private
# folder of unpacked arm64 packages (scripts/arm64.sh makes it), never from the host's own, and the
# programs run under qemu's user-mode emulator, so CTest runs the tests as it does natively.
#
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DARENA_ARM64_SYSROOT=$PWD/build-arm64/sysroot

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT ARENA_ARM64_SYSROOT)
  set(ARENA_ARM64_SYSROOT "$ENV{ARENA_ARM64_SYSROOT}")
endif()
if(NOT ARENA_ARM64_SYSROOT)
  message(FATAL_ERROR "Set ARENA_ARM64_SYSROOT to the folder of unpacked arm64 packages")
endif()
# Compiler checks configure their own small projects; they read the toolchain again and need it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARENA_ARM64_SYSROOT)
set(ENV{ARENA_ARM64_SYSROOT} "${ARENA_ARM64_SYSROOT}")
set(sysroot "${ARENA_ARM64_SYSROOT}")

# Headers and libraries from the unpacked packages and the cross compiler's own C library; tools
# (pkg-config, python) from the host.
set(CMAKE_FIND_ROOT_PATH "${sysroot}" /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the arm64 .pc files only; their /usr paths are taken inside the folder.
set(ENV{PKG_CONFIG_LIBDIR}
    "${sysroot}/usr/local/lib/pkgconfig:${sysroot}/usr/lib/aarch64-linux-gnu/pkgconfig:${sysroot}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${sysroot}")

# The shared libraries' own dependencies are looked up in the folder too (pulseaudio's client
# library finds its common part through a run path of its own).
string(CONCAT link_dirs "-Wl,-rpath-link,${sysroot}/usr/lib/aarch64-linux-gnu "
                        "-Wl,-rpath-link,${sysroot}/lib/aarch64-linux-gnu "
                        "-Wl,-rpath-link,${sysroot}/usr/lib/aarch64-linux-gnu/pulseaudio")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_dirs}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_dirs}")

# qemu finds the loader and every library under the folder (it holds arm64's C and C++ runtimes).
find_program(ARENA_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ARENA_QEMU};-L;${sysroot}")
